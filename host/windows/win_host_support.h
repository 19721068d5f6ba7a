// What the Windows build of the host adds to what Qt already does there (window class, message
// loop, per-monitor DPI): the console of a parent terminal, the dark title bar that follows the
// system theme, and the version block read back from the executable. Free of Qt, so it can be
// compiled and checked on its own.
#pragma once

#ifdef _WIN32

#include <string>
#include <vector>

#include <windows.h>

namespace WinHostSupport {

// UTF-16 to UTF-8; text that cannot be converted gives an empty string.
std::string wideToUtf8(const wchar_t* text);
// The command line split as the C runtime splits it, without the program name, each in UTF-8.
std::vector<std::string> commandLineToUtf8Args(const wchar_t* commandLine);
// Attaches to the console of the parent process, else opens one under a debugger, and points
// stdout and stderr at it.
void attachConsole();
// Dark title bar when the system's apps use the dark theme ("AppsUseLightTheme" = 0).
bool systemUsesDarkApps();
void applyTitleBarTheme(HWND window, bool dark);
// "ProductVersion" of the running executable's version block ("1.0.1+20"), empty when none.
std::wstring productVersion();

}  // namespace WinHostSupport

#endif
