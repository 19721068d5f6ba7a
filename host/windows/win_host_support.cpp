/*
 * Small Win32 helpers for text conversion, console output, the title bar theme and the
 * executable's version. They keep no state and report failure by an empty result or by leaving
 * things as they were. Both console functions end in the same redirection of the standard streams.
 */
#include "win_host_support.h"

#ifdef _WIN32

#include <dwmapi.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace WinHostSupport {

std::string WideToUtf8(const wchar_t* text) {
    if (!text) return {};
    // With -1 the length includes the terminating zero: "é" gives 3, and the result is cut to 2
    // bytes. 0 means failure and 1 an empty text.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string out(size_t(length), '\0');
    if (!WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), length, nullptr, nullptr)) return {};
    out.resize(size_t(length - 1));  // without the terminating zero
    return out;
}

std::vector<std::string> CommandLineToUtf8Args(const wchar_t* commandLine) {
    std::vector<std::string> out;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &count);
    if (!argv) return out;
    // An argument that cannot be converted is added as an empty string, so the later ones keep
    // their positions.
    for (int i = 1; i < count; ++i) out.push_back(WideToUtf8(argv[i]));
    LocalFree(argv);
    return out;
}

namespace {
// Standard output and standard error on the process's console.
void pointStreamsAtConsole() {
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}
}  // namespace

void OpenDebugConsole() {
    // Fails when the process already has a console; the streams are then left alone.
    if (!AllocConsole()) return;
    pointStreamsAtConsole();
}

void AttachParentConsole() {
    // Fails when the parent has no console, as in a start from the desktop.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        pointStreamsAtConsole();
    } else if (IsDebuggerPresent()) {
        OpenDebugConsole();
    }
}

std::optional<bool> SystemUsesDarkApps() {
    DWORD value = 1;
    DWORD size = sizeof value;
    // The type flag rejects a value that is not a DWORD.
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value == 0;
}

void ApplyTitleBarTheme(HWND window) {
    const std::optional<bool> dark = SystemUsesDarkApps();
    if (!dark) return;
    constexpr DWORD kImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
    // The attribute is read as a four-byte BOOL, so a C++ bool would have the wrong size.
    const BOOL enabled = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkMode, &enabled, sizeof enabled);
}

std::wstring ProductVersion() {
    wchar_t path[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return {};
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (!size) return {};
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) return {};
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904E4\\ProductVersion", reinterpret_cast<void**>(&value),
                        &length) ||
        !value)
        return {};
    // The length includes the terminating zero, so "1.0.1+20" is reported as 9 and copied as 8.
    // The text lies inside block and must be copied before returning.
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

}  // namespace WinHostSupport

#endif
