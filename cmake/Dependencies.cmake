find_package(PkgConfig REQUIRED)

find_package(Boost 1.81 CONFIG REQUIRED COMPONENTS context filesystem iostreams log thread url)
find_package(OpenSSL 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS
    Concurrent Core DBus Gui LinguistTools Network Qml Quick QuickControls2 Svg Test WebEngineCore
    QuickWidgets WebEngineWidgets Widgets Xml)
find_package(Qt6Keychain REQUIRED)

pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswresample libswscale)
pkg_check_modules(LibArchive REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(Minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(PortAudio REQUIRED IMPORTED_TARGET portaudio-2.0)
# The end on a lost display, and the tests' stand-in tray, speak to the X server themselves.
pkg_check_modules(Xcb REQUIRED IMPORTED_TARGET GLOBAL xcb)
# The tests' bus client of their own, which sees every message that reaches it.
pkg_check_modules(DBus1 REQUIRED IMPORTED_TARGET GLOBAL dbus-1)

# All of Boost under one set of macros, so that every target can use the same precompiled headers.
add_library(boost INTERFACE)
target_link_libraries(boost INTERFACE
    Boost::context Boost::filesystem Boost::iostreams Boost::log Boost::thread Boost::url)
target_compile_definitions(boost INTERFACE BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)

add_library(qt INTERFACE)
target_link_libraries(qt INTERFACE Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)

# OpenCV's own CMake package comes only with libopencv-dev, which installs every module.
add_library(opencv INTERFACE)
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
target_include_directories(opencv SYSTEM INTERFACE "${OpenCV_INCLUDE_DIR}")
target_link_libraries(opencv INTERFACE opencv_core opencv_imgproc opencv_photo)
