// One include point for Debian's SimpleIni (header-only here: its templates are defined
// where SI_IMPLEMENTATION is set), so the browser build can reach the system header without
// putting all of /usr/include on its path. Include it from one translation unit only.
#pragma once
#define SI_NO_CONVERSION  // UTF-8 stays UTF-8; Debian ships no ConvertUTF.h
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
