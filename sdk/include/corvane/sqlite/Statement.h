#pragma once

#include <corvane/sqlite/Lock.h>
#include <corvane/sqlite/Record.h>

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace corvane::sqlite {

class DataReader;
class SQLiteAPI;

/// A compiled SQL statement, made by Connection::statement and used under that connection's lock.
///
/// Parameters count from 0. A named string or uuid, also inside a named optional or record, is bound without a
/// copy and must stay unchanged until the statement has run; temporaries are copied. Bound values survive runs and
/// resets, but a statement that has run must be reset before it is bound again.
class Statement : public std::enable_shared_from_this<Statement>
{
public:
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    virtual ~Statement();

    /// Throws when the connection is gone.
    std::shared_ptr<Connection> owner() const;
    /// Throws unless the lock is that of the statement's connection.
    void checkLock(Lock& lock) const;
    static void checkLock(Lock& lock, const std::shared_ptr<Connection>& owner);

    int parameterCount() const;
    std::string sql() const;
    /// The SQL text with the bound values written in.
    std::string expandedSql(Lock& lock) const;

    void bindNull(Lock& lock, int index) const;
    void bindText(Lock& lock, int index, const std::string& text) const;
    void bindText(Lock& lock, int index, std::string&& text) const;
    void bindText(Lock& lock, int index, const char* text) const;

    template <Field F>
    void bind(Lock& lock, int index, F&& value) const
    {
        bindField(lock, index, value, lifetimeOf<F>);
    }

    /// Binds the record's members at the given positions, or all of them, to the parameters from `first` on.
    template <std::size_t... Positions, Record R>
    void bind(Lock& lock, R&& record, int first = 0) const
    {
        std::apply(
            [&](const auto&... fields) {
                requireParameters(first, sizeof...(fields));
                (bindField(lock, first++, fields, lifetimeOf<R>), ...);
            },
            detail::tieFields<Positions...>(record));
    }

    /// Runs a statement that yields no rows, and throws if it yields one. Returns Connection::changes.
    int execute(Lock& lock) const;
    /// Runs a query up to its first row, or on to the next one if an earlier reader stopped before the end.
    std::shared_ptr<DataReader> reader(Lock& lock) const;
    void reset(Lock& lock) const;

protected:
    Statement(const std::shared_ptr<Connection>& owner, sqlite3* database, const std::string& sql);

private:
    enum class Lifetime
    {
        OutlivesRun,
        Temporary,
    };

    template <typename T>
    static constexpr Lifetime lifetimeOf = std::is_lvalue_reference_v<T> ? Lifetime::OutlivesRun : Lifetime::Temporary;

    template <Field F>
    void bindField(Lock& lock, int index, const F& value, [[maybe_unused]] Lifetime lifetime) const
    {
        if constexpr (detail::isOptional<F>)
            value ? bindField(lock, index, *value, lifetime) : bindNull(lock, index);
        else if constexpr (detail::Integer<F>)
            bindInteger(lock, index, static_cast<std::int64_t>(value));
        else if constexpr (std::same_as<F, double>)
            bindReal(lock, index, value);
        else
            bindBytes(lock, index, value, lifetime);
    }

    void bindInteger(Lock& lock, int index, std::int64_t value) const;
    void bindReal(Lock& lock, int index, double value) const;
    void bindBytes(Lock& lock, int index, const std::string& text, Lifetime lifetime) const;
    void bindBytes(Lock& lock, int index, const boost::uuids::uuid& id, Lifetime lifetime) const;
    void requireParameters(int first, int count) const;

    SQLiteAPI& m_api;
    std::weak_ptr<Connection> m_owner;
    sqlite3_stmt* m_handle = nullptr;
};

} // namespace corvane::sqlite
