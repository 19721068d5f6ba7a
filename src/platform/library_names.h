// The file names of the libraries in data/ beside the executable, as the build names them on each
// system (app.so on Linux, app.dll on Windows). Free of Qt: the host's Windows checks compile it.
#pragma once

namespace LibraryNames {

#ifdef _WIN32
#define VELTRA_LIBRARY_SUFFIX ".dll"
#else
#define VELTRA_LIBRARY_SUFFIX ".so"
#endif

inline constexpr char kSuffix[] = VELTRA_LIBRARY_SUFFIX;
// The app library, the modules opened on first use, as paths under the executable's folder.
inline constexpr char kAppLibrary[] = "data/app" VELTRA_LIBRARY_SUFFIX;
inline constexpr char kPdfTools[] = "pdf_tools" VELTRA_LIBRARY_SUFFIX;
inline constexpr char kQrCamera[] = "qr_camera" VELTRA_LIBRARY_SUFFIX;
inline constexpr char kGeolocation[] = "geolocation" VELTRA_LIBRARY_SUFFIX;

#undef VELTRA_LIBRARY_SUFFIX

}  // namespace LibraryNames
