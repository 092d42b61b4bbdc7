// The offscreen window tests: every registered class, or the one named first.

#include "uitestsupport.h"

int main(int argc, char** argv) { return uitest::RunRegisteredTests(argc, argv); }
