/*
 * Counts the entries of `environ` up to its closing null pointer, copying none.
 */
#include <support/EnvironmentTable.h>

extern char** environ;

namespace support {

EnvironmentTable environmentTable()
{
    EnvironmentTable table{.place = environ};
    while (environ[table.variables])
        ++table.variables;
    return table;
}

} // namespace support
