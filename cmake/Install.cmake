# `cmake --install` makes a program folder that runs as it stands, the layout that an update replaces
# as a whole: <prefix>/pelmora holds the program and everything that it opens beside itself. The desktop
# entry, the icons and a link on the PATH go where the desktop looks for them.
include(GNUInstallDirs)

set(PELMORA_PROGRAM_FOLDER pelmora)

# Whatever an update package brings beside the program is found there first.
set(CMAKE_INSTALL_RPATH "$ORIGIN")

# pelmora_install_beside_program(<file> [<subfolder>])
# Installs a file that the program opens from its own folder, or from the subfolder of it.
function(pelmora_install_beside_program file)
    install(FILES "${file}" DESTINATION "${PELMORA_PROGRAM_FOLDER}/${ARGV1}")
endfunction()
