#include "win_host_support.h"

#ifdef _WIN32

#include <dwmapi.h>
#include <shellapi.h>

#include <cstdio>

namespace WinHostSupport {

std::string wideToUtf8(const wchar_t* text) {
    if (!text) return {};
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    if (length == 1) return {};
    std::string out(size_t(length), '\0');
    if (!WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), length, nullptr, nullptr)) return {};
    out.resize(size_t(length - 1));  // without the terminating zero
    return out;
}

std::vector<std::string> commandLineToUtf8Args(const wchar_t* commandLine) {
    std::vector<std::string> out;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &count);
    if (!argv) return out;
    for (int i = 1; i < count; ++i) out.push_back(wideToUtf8(argv[i]));
    LocalFree(argv);
    return out;
}

void attachConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!IsDebuggerPresent() || !AllocConsole()) return;
    }
    FILE* unused = nullptr;
    freopen_s(&unused, "CONOUT$", "w", stdout);
    freopen_s(&unused, "CONOUT$", "w", stderr);
}

bool systemUsesDarkApps() {
    DWORD value = 1;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}

void applyTitleBarTheme(HWND window, bool dark) {
    constexpr DWORD kImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
    const BOOL enabled = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkMode, &enabled, sizeof enabled);
}

std::wstring productVersion() {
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
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

}  // namespace WinHostSupport

#endif
