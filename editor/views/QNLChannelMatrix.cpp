// The channel matrix is all in its header; this file gives moc its class.
#include "editor/views/QNLChannelMatrix.h"
