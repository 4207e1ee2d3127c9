// Linked into every test program of a sanitizer build. LeakSanitizer names a
// leak by the library that allocated it, and the suppressions (lsan.supp)
// match those names; a library unloaded before the check at exit (Mesa's
// driver and GLX vendor library, closed with the display) leaves its leaks
// unnamed and unsuppressed. So in these builds no library is ever unloaded.
extern "C" int dlclose(void*) { return 0; }
