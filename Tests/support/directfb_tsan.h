// ThreadSanitizer and DirectFB: DirectFB's own libraries are not instrumented, and
// their start-up, internal threads and shutdown make reports that are not about the
// code under test. A test binary that drives DirectFB from several threads includes
// this header from exactly one of its files; reports whose stacks lie in the
// DirectFB libraries are then suppressed, and every other report stays.
#pragma once

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libdirect-1.7.so.7\n"
         "called_from_lib:libfusion-1.7.so.7\n"
         "called_from_lib:libdirectfb-1.7.so.7\n"
         "called_from_lib:libdirectfb_dummy.so\n"
         "race:libdirectfb_dummy.so\n";
}
