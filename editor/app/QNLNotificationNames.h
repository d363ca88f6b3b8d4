// The names and payload keys of the editor's notifications, posted on the
// default notification centre. The controller posts the selection and
// refresh notifications; the inspector posts the edit requests; the views
// post the application's and windows' life-cycle notifications with the
// window (a QNLWindow) as sender.
#pragma once

namespace editor::notification {

// Posted by the controller.
inline constexpr const char* kSelectedKeysetChange = "QNLSelectedKeysetChange";
inline constexpr const char* kSelectedLayerChange = "QNLSelectedLayerChange";
inline constexpr const char* kSelectedGroupChange = "QNLSelectedGroupChange";
inline constexpr const char* kSelectionChange = "QNLSelectionChange";
inline constexpr const char* kRemoteSelectionChange = "QNLRemoteSelectionChange";
inline constexpr const char* kDisplaySelectionChange = "QNLDisplaySelectionChange";
inline constexpr const char* kRemoteDisplaySelectionChange = "QNLRemoteDisplaySelectionChange";
inline constexpr const char* kRemoteLayerChange = "QNLRemoteLayerChange";
inline constexpr const char* kKeysetCountChange = "QNLKeysetCountChange";
inline constexpr const char* kLockStateChange = "QNLLockStateChange";
inline constexpr const char* kDispColorChange = "QNLDispColorChange";
inline constexpr const char* kDispOffColorChange = "QNLDispOffColorChange";
inline constexpr const char* kControlPropertyChange = "QNLControlPropertyChange";
inline constexpr const char* kShowUserNameChange = "QNLShowUserNameChange";
inline constexpr const char* kUpdateKSum = "QNLUpdateKSum";
inline constexpr const char* kEndCapture = "QNLEndCapture";
// The console's controller: the panel's grouping selection, and banks
// chosen on the panel itself.
inline constexpr const char* kFramoraButtonSelectionChange = "QNLFRBtnSelChg";
inline constexpr const char* kSelectFramoraGroup = "QNLSelFRGrp";
inline constexpr const char* kRemoteClipBankChange = "QNLRemoteClipBankChange";
inline constexpr const char* kRemoteClipParamBankChange = "QNLRemoteClipParamBankChange";
inline constexpr const char* kRemoteClipActBankChange = "QNLRemoteClipActBankChange";
// The clip panel's window: the LCD-button bank shown ("QNLBank"), and the
// parameter or action bank chosen.
inline constexpr const char* kFramoraBankChange = "QNLFramoraBankChange";
inline constexpr const char* kFramoraParamBankChange = "QNLFramoraParamBankChange";

// Posted by the inspector and its editors.
inline constexpr const char* kUserNameChange = "QNLUserNameChange";
inline constexpr const char* kDisplayUserNameChange = "QNLDisplayUserNameChange";
inline constexpr const char* kLatchChange = "QNLLatchChange";
inline constexpr const char* kColorChange = "QNLColorChange";
inline constexpr const char* kOffColorChange = "QNLOffColorChange";
inline constexpr const char* kBrightnessChange = "QNLBrightnessChange";
inline constexpr const char* kJogSensChange = "QNLJogSensChange";
inline constexpr const char* kJoySensChange = "QNLJoySensChange";
inline constexpr const char* kInsertEditedAction = "QNLInsertEditedAction";
inline constexpr const char* kDeleteAction = "QNLDeleteAction";
inline constexpr const char* kInsertEditedDisplayAction = "QNLInsertEditedDisplayAction";
inline constexpr const char* kDeleteDisplayAction = "QNLDeleteDisplayAction";
inline constexpr const char* kStartCapture = "QNLStartCapture";
// The inspected object changed: every action editor shows the edited action.
inline constexpr const char* kNewActionSelected = "QNLNewActionSelected";

// Posted by the views.
inline constexpr const char* kApplicationWillTerminate = "QNLApplicationWillTerminate";
inline constexpr const char* kWindowDidBecomeMain = "QNLWindowDidBecomeMain";
inline constexpr const char* kWindowDidBecomeKey = "QNLWindowDidBecomeKey";
// The expander window's bank selector chose the bank "QNLBank".
inline constexpr const char* kBankChange = "QNLBankChange";

} // namespace editor::notification

namespace editor::notification_key {

inline constexpr const char* kGroupID = "QNLGroupID";
inline constexpr const char* kControlIndex = "QNLControlIndex";
inline constexpr const char* kLayerIndex = "QNLLayerIndex";
inline constexpr const char* kControlObject = "QNLControlObject";
inline constexpr const char* kBool = "QNLBOOL";
inline constexpr const char* kLock = "QNLLock";
inline constexpr const char* kColor = "QNLColor";
inline constexpr const char* kOffColor = "QNLOffColor";
inline constexpr const char* kString = "QNLString";
inline constexpr const char* kCopyToLayers = "QNLCopyToLayers";
inline constexpr const char* kBrightness = "QNLBrightness";
inline constexpr const char* kJogSens = "QNLJogSens";
inline constexpr const char* kJoySens = "QNLJoySens";
inline constexpr const char* kBank = "QNLBank";

} // namespace editor::notification_key
