# Type descriptions of the C++ types that the views use, for qmllint. The program registers its types in
# code (qmlRegister*), and that stays as it is; a module states what it registers a second time, as
# QML_FOREIGN declarations in its QmlForeignTypes.h, and qmltyperegistrar writes the description from them. The
# registration code that qmltyperegistrar writes as well is never compiled.
#
# Each description goes to build/<preset>/qmltypes/<module path>/<module>.qmltypes, beside a qmldir for a
# module that has no QML file of its own; scripts/lint-qml puts the others beside the module's own qmldir.

set(PELMORA_QML_TYPES_DIR "${PROJECT_BINARY_DIR}/qmltypes")
# A QmlForeignTypes.h states its types with the macros of Base/qml/QmlForeign.h, in which moc finds its classes.
list(APPEND CMAKE_AUTOMOC_MACRO_NAMES
    PELMORA_QML_CREATABLE PELMORA_QML_UNCREATABLE PELMORA_QML_SINGLETON PELMORA_QML_ENUMS)
file(GLOB _pelmora_qt_metatypes "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBS}/metatypes/qt6*_metatypes.json")
add_custom_target(qml_types)

# pelmora_describe_qml_module(<target> <uri> [VERSION <major.minor>] [CPP_ONLY] [FOREIGN <libraries>])
# Describes the types that <target> declares for <uri>, by default version 1.0. FOREIGN names the libraries
# outside Qt that hold the classes the declarations name, or their bases. CPP_ONLY writes a qmldir for a
# module that has no QML file.
function(pelmora_describe_qml_module target uri)
    cmake_parse_arguments(PARSE_ARGV 2 arg "CPP_ONLY" "VERSION" "FOREIGN")
    if(NOT arg_VERSION)
        set(arg_VERSION 1.0)
    endif()
    string(REPLACE "." ";" version "${arg_VERSION}")
    list(GET version 0 major)
    list(GET version 1 minor)

    # Every library extracts its own (pelmora_add_library); some of them are defined only after this one.
    set(foreign ${_pelmora_qt_metatypes})
    foreach(library IN LISTS arg_FOREIGN)
        list(APPEND foreign "$<TARGET_PROPERTY:${library},INTERFACE_QT_META_TYPES_BUILD_FILE>")
    endforeach()
    list(JOIN foreign "," foreign_list)
    set(own "$<TARGET_PROPERTY:${target},INTERFACE_QT_META_TYPES_BUILD_FILE>")

    string(REPLACE "." "/" path "${uri}")
    string(REPLACE "." "_" name "${uri}")
    set(folder "${PELMORA_QML_TYPES_DIR}/${path}")
    set(description "${folder}/${name}.qmltypes")
    set(unused_registration "${CMAKE_CURRENT_BINARY_DIR}/${name}_unused_registration.cpp")
    add_custom_command(OUTPUT "${description}" "${unused_registration}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
        COMMAND Qt6::qmltyperegistrar --import-name "${uri}" --major-version ${major} --minor-version ${minor}
                --generate-qmltypes "${description}" --foreign-types "${foreign_list}"
                -o "${unused_registration}" "${own}"
        DEPENDS "${own}" ${foreign} Qt6::qmltyperegistrar
        COMMENT "Describing the QML types of ${uri}" VERBATIM)
    add_custom_target(${target}_qml_types DEPENDS "${description}")
    add_dependencies(qml_types ${target}_qml_types)

    if(arg_CPP_ONLY)
        file(CONFIGURE OUTPUT "${folder}/qmldir" CONTENT "module ${uri}\ntypeinfo ${name}.qmltypes\ndepends QtQuick\n")
    endif()
endfunction()
