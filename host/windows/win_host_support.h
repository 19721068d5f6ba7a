// What the Windows build of the host adds to what Qt already does there (window class, message
// loop, per-monitor DPI): the console of a parent terminal, the dark title bar that follows the
// system theme, and the version block read back from the executable. Free of Qt, so it can be
// compiled and checked on its own.
#pragma once

#ifdef _WIN32

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace WinHostSupport {

// UTF-16 to UTF-8; null, or text that cannot be converted (an unpaired surrogate), gives "".
std::string WideToUtf8(const wchar_t* text);
// The command line split as the C runtime splits it, without the program name, each in UTF-8;
// an empty list when it cannot be split.
std::vector<std::string> CommandLineToUtf8Args(const wchar_t* commandLine = GetCommandLineW());
// A console of its own, standard output and standard error pointed at it.
void OpenDebugConsole();
// Started from a console: writes to that console. Otherwise, under a debugger, opens one.
void AttachParentConsole();
// "AppsUseLightTheme" of the user: true for dark apps (0), false for light; none when unreadable.
std::optional<bool> SystemUsesDarkApps();
// The title bar dark or light as the user's setting says; unchanged when it cannot be read.
void ApplyTitleBarTheme(HWND window);
// "ProductVersion" of the running executable's version block ("1.0.1+20"), empty when none.
std::wstring ProductVersion();

}  // namespace WinHostSupport

#endif
