// SDL keeps a few bytes of its own after a subsystem is shut down and started again (the suites
// here each start and stop video or audio); that is SDL's, not ours, so the leak checker skips it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n";
}
