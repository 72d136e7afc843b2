// Built into the render tests of sanitizer builds only. Mesa's drivers are
// unloaded before the leak check runs, so the caches they keep arrive with no
// library name for the suppression file to match. These tests keep every
// address and undefined-behaviour check, without the leak one.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
