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
        # What moc finds, for the type descriptions of the QML modules that link the library.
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

# pelmora_add_resources(<target> <folder>)
# Puts the files in and below qml/<folder> into the target, each as :/<its path below qml>. The target is an
# object library, whose files are always linked.
function(pelmora_add_resources target folder)
    set(root "${PROJECT_SOURCE_DIR}/qml")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${root}" "${root}/${folder}/*")
    list(TRANSFORM files REPLACE "^.+$" "<file alias=\"\\0\">${root}/\\0</file>" OUTPUT_VARIABLE entries)
    list(JOIN entries "\n" entries)

    string(MAKE_C_IDENTIFIER "${folder}" name)
    set(listing "${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc")
    file(CONFIGURE OUTPUT "${listing}" CONTENT "<RCC><qresource>\n@entries@\n</qresource></RCC>\n" @ONLY)
    qt_add_resources(resources "${listing}" OPTIONS --no-compress)
    target_sources(${target} PRIVATE ${resources})
endfunction()

# Every QML module is declared once, with Qt's qt_add_qml_module: from that one call the build writes the module's
# qmldir and the description of its C++ types, compiles its views and scripts ahead of time, and gives it a
# <target>_qmllint target. Without the compiled views the engine would compile them at each start and write a cache
# of them, whose sync the window waits for, through the engine's loader thread: a disk that held it held the first
# window for good.
#
# The QML files stay in qml/, below the folder that the program gives its engines as an import path, and keep their
# place in the resources: qml/gui/qml/corvane/gui/Theme.qml is :/gui/qml/corvane/gui/Theme.qml. The qmldir and the
# type description of every module go to one tree in the build, where qmllint finds them all.
set(QT_QML_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/qml")
# qmllint reads its settings from the folders above the file that it checks.
configure_file("${PROJECT_SOURCE_DIR}/qml/.qmllint.ini" "${QT_QML_OUTPUT_DIRECTORY}/.qmllint.ini" COPYONLY)

# The registration that the build writes includes each header of a QML type by its name alone.
function(_pelmora_include_qml_type_headers target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.h$")
    set(folders "")
    foreach(header IN LISTS sources)
        file(STRINGS "${header}" declarations REGEX "^[ \t]*QML_(ELEMENT|NAMED_ELEMENT|VALUE_TYPE|FOREIGN|FOREIGN_NAMESPACE)")
        if(declarations)
            cmake_path(GET header PARENT_PATH folder)
            list(APPEND folders "${folder}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    target_include_directories(${target} PRIVATE ${folders})
endfunction()

# pelmora_add_qml_module(<target> <uri> [VERSION <major.minor>] [FOLDER <folder>] [BASE <folder>]
#                        [EXCEPT <subfolders>] [DEPENDENCIES <uris>])
# Declares the module <uri>, version 1.0 unless VERSION says otherwise, for <target>, whose C++ types carry
# QML_ELEMENT and its kin; a target that does not exist yet is made, as a static library. FOLDER is the import path
# below qml/, or below BASE where a test program's own views lie, that holds the module's files in <uri as a path>,
# except in the subfolders EXCEPT names (another module's); without it, the module has C++ types only. DEPENDENCIES
# names the modules that its views and the bases of its types come from, beside QtQuick, for the tools. A view or
# script whose file says `pragma Singleton` is a singleton; each one is a type of version 1.0 unless its
# QT_QML_SOURCE_VERSIONS, set before, says otherwise. Qt 6.4 lists one marked QT_QML_INTERNAL_TYPE as internal and,
# all the same, with its version.
#
# A module has no plugin: the engine finds its qmldir in the resources. The registration of its C++ types, to which
# only a static object beside it refers, is kept in the program by `Base::Qml::keepModuleRegistration` in code that
# the library's users link (its MetaTypeInit; Base/qml/QmlModule.h).
function(pelmora_add_qml_module target uri)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "VERSION;FOLDER;BASE" "EXCEPT;DEPENDENCIES")
    if(NOT arg_VERSION)
        set(arg_VERSION 1.0)
    endif()
    if(NOT arg_BASE)
        set(arg_BASE "${PROJECT_SOURCE_DIR}/qml")
    endif()
    if(NOT TARGET ${target})
        add_library(${target} STATIC)
        # The build reads what moc finds even where no C++ type is.
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        target_link_libraries(${target} PRIVATE qt)
    endif()

    set(views "")
    set(resources "")
    set(prefix "")
    if(arg_FOLDER)
        string(REPLACE "." "/" path "${uri}")
        set(root "${arg_BASE}/${arg_FOLDER}/${path}")
        file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${root}" "${root}/*")
        foreach(subfolder IN LISTS arg_EXCEPT)
            list(FILTER files EXCLUDE REGEX "^${subfolder}/")
        endforeach()
        foreach(file IN LISTS files)
            set(source "${root}/${file}")
            # Qt places a file outside the target's folder by its alias, which is its path in the module.
            set_source_files_properties("${source}" PROPERTIES QT_RESOURCE_ALIAS "${file}")
            if(NOT file MATCHES "\\.(qml|js|mjs)$")
                list(APPEND resources "${source}")
                continue()
            endif()
            list(APPEND views "${source}")
            get_source_file_property(versions "${source}" QT_QML_SOURCE_VERSIONS)
            if(NOT versions)
                set_source_files_properties("${source}" PROPERTIES QT_QML_SOURCE_VERSIONS 1.0)
            endif()
            file(STRINGS "${source}" singleton REGEX "^pragma Singleton")
            if(singleton)
                set_source_files_properties("${source}" PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
            endif()
        endforeach()
        set(prefix RESOURCE_PREFIX "/${arg_FOLDER}")
    endif()

    qt_add_qml_module(${target} URI ${uri} VERSION ${arg_VERSION} NO_PLUGIN ${prefix}
        QML_FILES ${views} RESOURCES ${resources} DEPENDENCIES QtQuick ${arg_DEPENDENCIES})
    _pelmora_include_qml_type_headers(${target})
    if(views)
        # Qt 6.4's qmllint, told where a file lies in the resources, looks for the neighbours that a view imports as
        # "." there and finds none, so it checks the copies that the build puts beside the module's qmldir.
        get_target_property(output ${target} QT_QML_MODULE_OUTPUT_DIRECTORY)
        list(TRANSFORM views REPLACE "^${root}" "${output}" OUTPUT_VARIABLE copies)
        set_target_properties(${target} PROPERTIES QT_QML_LINT_FILES "${copies}")
    endif()
    # Byte code only: Qt 6.4's compiler of bindings to C++ crashes on some views (Gui's BoundLoader).
    set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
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
