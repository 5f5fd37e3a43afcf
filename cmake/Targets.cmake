# The functions that every folder's CMakeLists.txt is written in. A folder is one target, made of
# the sources in it and below it, except below a subfolder that has a CMakeLists.txt of its own.

# Adds every direct subfolder that has a CMakeLists.txt.
function(pelmora_add_subdirectories)
    file(GLOB lists CONFIGURE_DEPENDS "*/CMakeLists.txt")
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory("${folder}")
    endforeach()
endfunction()

function(_pelmora_folder_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "*.cpp" "*.h")
    file(GLOB nested CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "*/CMakeLists.txt")
    foreach(list IN LISTS nested)
        cmake_path(GET list PARENT_PATH folder)
        file(GLOB_RECURSE foreign "${folder}/*")
        list(REMOVE_ITEM sources ${foreign})
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Makes `folder` visible as <prefix/...> to the target and to those that link it, and to no one else:
# an include that reaches into a higher layer does not compile.
function(_pelmora_export_headers target folder prefix)
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    cmake_path(GET prefix PARENT_PATH parent)
    file(MAKE_DIRECTORY "${root}/${parent}")
    file(CREATE_LINK "${folder}" "${root}/${prefix}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# AUTOMOC runs again only when a file that it has seen changes, so it would overlook a new header.
function(_pelmora_rescan_new_sources target)
    get_target_property(sources ${target} SOURCES)
    string(MD5 digest "${sources}")
    if(NOT digest STREQUAL "${_pelmora_${target}_sources}")
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
        set(_pelmora_${target}_sources ${digest} CACHE INTERNAL "")
    endif()
endfunction()

function(_pelmora_run_moc target)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # CMake looks for new Q_OBJECT classes only after a known file has changed, and so misses a new header, and
    # runs moc again for new options only then.
    get_target_property(sources ${target} SOURCES)
    get_target_property(options ${target} AUTOMOC_MOC_OPTIONS)
    string(MD5 digest "${sources}${options}")
    if(NOT digest STREQUAL "${_PELMORA_SOURCES_OF_${target}}")
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
        set(_PELMORA_SOURCES_OF_${target} ${digest} CACHE INTERNAL "")
    endif()
endfunction()

# Gives the target one of the shared precompiled headers of cmake/pch.
function(pelmora_use_pch target kind)
    target_precompile_headers(${target} REUSE_FROM pch_${kind})
    target_link_libraries(${target} PRIVATE boost)
    if(kind MATCHES "qt")
        target_link_libraries(${target} PRIVATE qt)
        _pelmora_run_moc(${target})
        _pelmora_rescan_new_sources(${target})
    endif()
endfunction()

# pelmora_add_library(<target> PCH std|asio|qt [PREFIX <prefix> [HEADERS <folder>]]
#                     [PUBLIC <libraries>] [PRIVATE <libraries>])
# A static library whose headers, in this folder or in HEADERS, are included as <prefix/Name.h>.
function(pelmora_add_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PCH;PREFIX;HEADERS" "PUBLIC;PRIVATE")
    _pelmora_folder_sources(sources)
    if(arg_HEADERS)
        file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${arg_HEADERS}/*.h")
    else()
        set(arg_HEADERS "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()

    if(NOT sources MATCHES "\\.cpp")
        list(APPEND sources "${PROJECT_SOURCE_DIR}/cmake/pch/Anchor.cpp")
    endif()
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC boost ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    if(arg_PREFIX)
        _pelmora_export_headers(${target} "${arg_HEADERS}" "${arg_PREFIX}")
    endif()
    if(arg_PCH MATCHES "qt")
        # What moc finds, for the type descriptions of cmake/QmlTypes.cmake.
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        qt6_extract_metatypes(${target})
    endif()
    pelmora_use_pch(${target} ${arg_PCH})
endfunction()

# The layer corvane_<name> of the SDK: sources here, public headers in sdk/include/corvane/<name>.
function(pelmora_add_sdk_library name)
    pelmora_add_library(corvane_${name}
        PREFIX corvane/${name} HEADERS "${PROJECT_SOURCE_DIR}/sdk/include/corvane/${name}" ${ARGN})
endfunction()

# pelmora_add_program(<target> PCH <kind> [LINK <libraries>])
function(pelmora_add_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PCH" "LINK")
    _pelmora_folder_sources(sources)
    add_executable(${target} ${sources})
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE ${arg_LINK})
    pelmora_use_pch(${target} ${arg_PCH})
endfunction()

# pelmora_add_qml_resources(<target> <folder>)
# Compiles the files in and below qml/<folder> into the target, each as :/<its path below qml>. The
# linker drops them from a static library unless it calls Q_INIT_RESOURCE, from outside any namespace,
# with the folder as an identifier: Q_INIT_RESOURCE(base_qml) for base/qml.
# The views and scripts among them are compiled ahead and go with the resources. Otherwise the engine
# compiles them at each start and writes a cache of them, whose sync the window waits for, through the
# engine's loader thread: a disk that held it held the first window for good.
function(pelmora_add_qml_resources target folder)
    set(root "${PROJECT_SOURCE_DIR}/qml")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${root}" "${root}/${folder}/*")
    list(TRANSFORM files REPLACE "^.+$" "<file alias=\"\\0\">${root}/\\0</file>" OUTPUT_VARIABLE entries)
    list(JOIN entries "\n" entries)

    string(MAKE_C_IDENTIFIER "${folder}" name)
    set(listing "${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc")
    file(CONFIGURE OUTPUT "${listing}" CONTENT "<RCC><qresource>\n@entries@\n</qresource></RCC>\n" @ONLY)
    qt_add_resources(resources "${listing}" OPTIONS --no-compress)

    set(cache "${CMAKE_CURRENT_BINARY_DIR}/qmlcache")
    set(units "")
    set(paths "")
    foreach(file IN LISTS files)
        if(NOT file MATCHES "\\.(qml|js|mjs)$")
            continue()
        endif()
        string(MAKE_C_IDENTIFIER "${file}" unit)
        set(unit "${cache}/${unit}.cpp")
        add_custom_command(OUTPUT "${unit}" DEPENDS "${root}/${file}" Qt6::qmlcachegen VERBATIM
            COMMAND Qt6::qmlcachegen --bare --only-bytecode --resource-path "/${file}" -o "${unit}" "${root}/${file}")
        list(APPEND units "${unit}")
        string(APPEND paths "/${file}\n")
    endforeach()
    if(NOT units)
        target_sources(${target} PRIVATE ${resources})
        return()
    endif()
    # The tool tells a loader from a unit by the end of its name.
    set(loader "${cache}/${name}_qmlcache_loader.cpp")
    file(CONFIGURE OUTPUT "${cache}/${name}.rsp" CONTENT "@paths@" @ONLY)
    add_custom_command(OUTPUT "${loader}" DEPENDS "${cache}/${name}.rsp" Qt6::qmlcachegen VERBATIM
        COMMAND Qt6::qmlcachegen --resource-name "qmlcache_${name}" -o "${loader}" "@${cache}/${name}.rsp")

    # In one translation unit, so that whatever links the resources links the loader of their compiled views.
    set(both "${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp")
    file(CONFIGURE OUTPUT "${both}" CONTENT "#include \"${resources}\"\n#include \"${loader}\"\n")
    set_source_files_properties(${resources} ${loader} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${both} ${units} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE "${both}" ${resources} "${loader}" ${units})
endfunction()

# pelmora_add_translations(<target> <folder>)
# Compiles every <name>.ts of the folder into the target as :/i18n/<name>.qm. A static library has to
# call Q_INIT_RESOURCE(<target>_translations).
function(pelmora_add_translations target folder)
    file(GLOB catalogs CONFIGURE_DEPENDS "${folder}/*.ts")
    foreach(catalog IN LISTS catalogs)
        cmake_path(GET catalog STEM name)
        set(compiled "${CMAKE_CURRENT_BINARY_DIR}/${name}.qm")
        add_custom_command(OUTPUT "${compiled}" DEPENDS "${catalog}" VERBATIM
            COMMAND Qt6::lrelease -silent "${catalog}" -qm "${compiled}")
        string(APPEND entries "<file alias=\"i18n/${name}.qm\">${compiled}</file>\n")
    endforeach()

    set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_translations.qrc")
    file(CONFIGURE OUTPUT "${listing}" CONTENT "<RCC><qresource>\n@entries@</qresource></RCC>\n" @ONLY)
    qt_add_resources(sources "${listing}")
    target_sources(${target} PRIVATE ${sources})
endfunction()

# Precompiled headers are large, so each is compiled once, for a target of its own, and shared.
function(pelmora_add_pch kind)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINK")
    list(TRANSFORM arg_HEADERS PREPEND "${PROJECT_SOURCE_DIR}/cmake/pch/")
    add_library(pch_${kind} OBJECT EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/cmake/pch/Anchor.cpp")
    target_link_libraries(pch_${kind} PRIVATE boost ${arg_LINK})
    target_precompile_headers(pch_${kind} PRIVATE ${arg_HEADERS})
endfunction()

pelmora_add_pch(std HEADERS Std.h)
pelmora_add_pch(asio HEADERS Std.h Asio.h)
pelmora_add_pch(qt HEADERS Std.h Qt.h LINK qt)
