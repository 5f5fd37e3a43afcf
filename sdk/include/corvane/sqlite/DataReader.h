#pragma once

#include <corvane/sqlite/Lock.h>
#include <corvane/sqlite/Record.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace corvane::sqlite {

class SQLiteAPI;
class Statement;

/// Walks the rows of a query, under the connection's lock. Made by Statement::reader, it starts on the first row
/// and keeps its statement alive. Test isEnd before reading.
///
/// Columns count from 0 and are converted as SQLite does: NULL reads as 0 or as empty text, unless the field is
/// an optional. A uuid must be 16 bytes long.
class DataReader
{
public:
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;
    virtual ~DataReader() = default;

    bool isEnd() const { return m_end; }
    /// Steps to the next row. After the end, SQLite starts the query again.
    void next(Lock& lock);
    int columnCount() const;

    bool isNull(Lock& lock, int column) const;
    void getInt(Lock& lock, int column, int& value) const;
    void getInt64(Lock& lock, int column, std::int64_t& value) const;
    void getText(Lock& lock, int column, std::string& value) const;

    template <Field F>
    void get(Lock& lock, int column, F& value) const
    {
        if constexpr (detail::isOptional<F>) {
            isNull(lock, column) ? value.reset() : get(lock, column, value.emplace());
        } else if constexpr (detail::Integer<F>) {
            std::int64_t integer = 0;
            getInt64(lock, column, integer);
            value = static_cast<F>(integer);
        } else if constexpr (std::same_as<F, double>) {
            getReal(column, value);
        } else if constexpr (std::same_as<F, std::string>) {
            getText(lock, column, value);
        } else {
            getUuid(column, value);
        }
    }

    /// Reads the columns from `first` on into the record's members at the given positions, or into all of them.
    template <std::size_t... Positions, Record R>
    void get(Lock& lock, R&& record, int first = 0) const
    {
        std::apply(
            [&](auto&... fields) {
                requireColumns(first, sizeof...(fields));
                (get(lock, first++, fields), ...);
            },
            detail::tieFields<Positions...>(record));
    }

    /// The current row as a record, or its first column as a field.
    template <typename T>
    T read(Lock& lock) const
    {
        T value{};
        if constexpr (Field<T>)
            get(lock, std::tie(value));
        else
            get(lock, value);
        return value;
    }

    /// The current row and all that follow, each as read() gives it.
    template <typename T>
    std::vector<T> readAll(Lock& lock)
    {
        std::vector<T> rows;
        for (; !isEnd(); next(lock))
            rows.push_back(read<T>(lock));
        return rows;
    }

protected:
    DataReader(std::shared_ptr<const Statement> statement, sqlite3_stmt* handle);

private:
    void getReal(int column, double& value) const;
    void getUuid(int column, boost::uuids::uuid& value) const;
    void requireColumns(int first, int count) const;

    SQLiteAPI& m_api;
    std::shared_ptr<const Statement> m_statement;
    sqlite3_stmt* m_handle;
    bool m_end = false;
};

} // namespace corvane::sqlite
