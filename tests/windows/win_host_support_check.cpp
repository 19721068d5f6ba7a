// The Windows-only passages of the host, checked on their own: built with the MinGW cross
// compiler together with the executable's resource script and run under wine64. Prints one line
// per failed check and a closing count; the exit code is the number of failures.
#include "platform/library_names.h"
#include "windows/win_host_support.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

int g_passed = 0;
int g_failed = 0;

void check(bool ok, const char* what) {
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        std::printf("ECHEC : %s\n", what);
    }
}

bool setLightTheme(const DWORD* value) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    if (!value) {
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, value, sizeof *value) ==
           ERROR_SUCCESS;
}

}  // namespace

int main() {
    // UTF-16 to UTF-8.
    check(WinHostSupport::WideToUtf8(nullptr).empty(), "wideToUtf8(null) est vide");
    check(WinHostSupport::WideToUtf8(L"").empty(), "wideToUtf8(\"\") est vide");
    check(WinHostSupport::WideToUtf8(L"\u00e9l\u00e8ve") == "\xc3\xa9l\xc3\xa8ve", "wideToUtf8 garde les accents");
    const wchar_t unpaired[] = {L'a', wchar_t(0xD800), L'b', 0};
    check(WinHostSupport::WideToUtf8(unpaired).empty(), "un demi-caractère isolé donne un texte vide");

    // The command line, as the host hands it to the app: no program path, quotes removed.
    using Args = std::vector<std::string>;
    check(WinHostSupport::CommandLineToUtf8Args(L"\"C:\\Program Files\\Veltra\\Veltra SCHOOL.exe\" --api-base-url "
                                                L"\"un argument avec espace\"") ==
              Args{"--api-base-url", "un argument avec espace"},
          "deux arguments, le second entre guillemets avec une espace");
    check(WinHostSupport::CommandLineToUtf8Args(L"\"Veltra SCHOOL.exe\"").empty(), "sans argument : liste vide");
    check(WinHostSupport::CommandLineToUtf8Args(L"prog.exe \u00e9l\u00e8ve") == Args{"\xc3\xa9l\xc3\xa8ve"},
          "un argument accentué arrive en UTF-8");

    // The libraries the host and the app open from data/ are DLLs here.
    check(std::strcmp(LibraryNames::kAppLibrary, "data/app.dll") == 0, "la bibliothèque de l'app est data/app.dll");
    check(std::strcmp(LibraryNames::kPdfTools, "pdf_tools.dll") == 0 &&
              std::strcmp(LibraryNames::kQrCamera, "qr_camera.dll") == 0 &&
              std::strcmp(LibraryNames::kGeolocation, "geolocation.dll") == 0,
          "les modules sont des .dll");

    // The version block of the executable, as the update check reads it.
    check(WinHostSupport::ProductVersion() == L"1.0.1+20", "ProductVersion vaut 1.0.1+20");
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    std::vector<unsigned char> block(GetFileVersionInfoSizeW(path, &handle));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    const bool hasFixed = !block.empty() && GetFileVersionInfoW(path, 0, DWORD(block.size()), block.data()) &&
                          VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size) && fixed;
    check(hasFixed, "bloc de version numérique présent");
    if (hasFixed) {
        check(fixed->dwFileVersionMS == ((1u << 16) | 0u) && fixed->dwFileVersionLS == ((1u << 16) | 20u),
              "version de fichier 1.0.1.20");
        check(
            fixed->dwProductVersionMS == fixed->dwFileVersionMS && fixed->dwProductVersionLS == fixed->dwFileVersionLS,
            "version de produit 1.0.1.20");
        check(fixed->dwFileOS == 4 && fixed->dwFileType == 1 && fixed->dwFileFlags == 0, "OS 4, type 1, drapeaux 0");
    }
    check(FindResourceW(nullptr, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)) != nullptr, "icône 101 présente");
    check(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) != nullptr, "manifeste présent");

    // The title bar follows "AppsUseLightTheme": 0 is dark; 1 or no value is light.
    const DWORD dark = 0;
    const DWORD light = 1;
    check(setLightTheme(&dark) && WinHostSupport::SystemUsesDarkApps() == std::optional<bool>(true),
          "AppsUseLightTheme = 0 : barre sombre");
    check(setLightTheme(&light) && WinHostSupport::SystemUsesDarkApps() == std::optional<bool>(false),
          "AppsUseLightTheme = 1 : barre claire");
    check(setLightTheme(nullptr) && !WinHostSupport::SystemUsesDarkApps(), "sans valeur : barre laissée telle quelle");
    // ApplyTitleBarTheme and the consoles are compiled and linked here; wine has no window manager
    // or parent console to show them.
    (void)&WinHostSupport::ApplyTitleBarTheme;
    (void)&WinHostSupport::AttachParentConsole;

    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed;
}
