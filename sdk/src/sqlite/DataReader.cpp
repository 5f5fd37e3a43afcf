/*
 * Reads the current row of a running statement column by column and moves to the next row on
 * request. The reader shares ownership of the statement whose raw handle it uses. Column indexes
 * start at 0.
 */
#include <corvane/sqlite/DataReader.h>

#include "SQLiteAPI.h"

#include <boost/throw_exception.hpp>

#include <cstring>

namespace corvane::sqlite {

DataReader::DataReader(std::shared_ptr<const Statement> statement, sqlite3_stmt* handle)
    : m_api(SQLiteAPI::instance()), m_statement(std::move(statement)), m_handle(handle)
{}

void DataReader::next(Lock&)
{
    m_end = !m_api.step(m_handle);
}

int DataReader::columnCount() const
{
    return m_api.column_count(m_handle);
}

bool DataReader::isNull(Lock&, int column) const
{
    return m_api.is_null(m_handle, column);
}

void DataReader::getInt(Lock&, int column, int& value) const
{
    m_api.get(m_handle, column, value);
}

void DataReader::getInt64(Lock&, int column, std::int64_t& value) const
{
    m_api.get(m_handle, column, value);
}

void DataReader::getText(Lock&, int column, std::string& value) const
{
    const char* text = nullptr;
    int size = 0;
    m_api.get(m_handle, column, text, &size);
    // NULL becomes an empty string, so only isNull() can tell the two apart.
    value.assign(text ? std::string_view(text, size) : std::string_view(""));
}

void DataReader::getReal(int column, double& value) const
{
    m_api.get(m_handle, column, value);
}

void DataReader::getUuid(int column, boost::uuids::uuid& value) const
{
    const void* blob = nullptr;
    int size = 0;
    m_api.get(m_handle, column, blob, &size);
    // Also catches NULL and empty blobs, whose size is 0, before their null pointer reaches
    // memcpy. The comparison handles the differing signedness.
    if (std::cmp_not_equal(size, value.size()))
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite: invalid object size"));
    std::memcpy(value.begin(), blob, value.size());
}

void DataReader::requireColumns(int first, int count) const
{
    if (first < 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite: wrong field index"));
    // With 3 columns and a count of 2, first may be 0 or 1: for 2, the test 3 - 2 < 2 holds and
    // throws. Subtracting avoids the overflow that first + count could have.
    if (columnCount() - count < first)
        BOOST_THROW_EXCEPTION(std::runtime_error("sqlite: too many fields expected"));
}

} // namespace corvane::sqlite
