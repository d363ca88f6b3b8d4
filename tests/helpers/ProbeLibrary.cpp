// A shared object with one exported function and no dependencies, which
// tests copy into a bundle and load to stand in for a plug-in (a copy of a
// library the test program already holds would bring its state twice).
extern "C" int vyr7kProbe() { return 7; }
