# Run by `cmake --install`: writes the desktop entry with the installed program's path, which is known only
# then, as --prefix may differ from the prefix of the build.
# Expects ENTRY_TEMPLATE, PROGRAM_FOLDER and APPLICATIONS_FOLDER, the last two relative to the prefix.

set(program "${CMAKE_INSTALL_PREFIX}/${PROGRAM_FOLDER}/pelmora")
# Exec takes the path as one quoted argument; inside the quotes ", `, $ and \ are escaped with a backslash,
# and a value of the file escapes each backslash once more.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(PELMORA_EXEC "\"${quoted}\"")

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${APPLICATIONS_FOLDER}/pelmora.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${ENTRY_TEMPLATE}" "${entry}" @ONLY)
