#pragma once

#include <corvane/sqlite/Connection.h>

#include <memory>
#include <optional>
#include <string>

namespace corvane::sqlite {

/// The key/value table "meta", where stores keep their schema versions. Made by Connection::metadata; it caches
/// nothing. Names are case-sensitive and numbers are stored as text. The forms without a lock take it for the call.
class Metadata
{
public:
    virtual ~Metadata() = default;

    /// Throws when the connection is gone, as does every other operation.
    std::shared_ptr<Connection> owner() const;

    bool tableExists(Lock& lock) const;
    bool tableExists() const;
    void createTable(Lock& lock);
    void createTable();

    bool contains(Lock& lock, const std::string& name) const;
    bool contains(const std::string& name) const;

    /// Returns the number of rows deleted.
    int remove(Lock& lock, const std::string& name);
    void remove(const std::string& name);

    /// The stored value, or the fallback when the name is absent or its value is NULL.
    template <Field T>
    T get(Lock& lock, const std::string& name, const T& fallback) const
    {
        const auto row = select(lock, name);
        return row->isEnd() ? fallback : row->read<std::optional<T>>(lock).value_or(fallback);
    }

    template <Field T>
    T get(const std::string& name, const T& fallback) const
    {
        return locked([&](Lock& lock) { return get(lock, name, fallback); });
    }

    template <Field T>
    void set(Lock& lock, const std::string& name, const T& value)
    {
        const auto write = prepareWrite(lock, name);
        write->bind(lock, std::tie(name, value));
        write->execute(lock);
    }

    template <Field T>
    void set(const std::string& name, const T& value)
    {
        locked([&](Lock& lock) { set(lock, name, value); });
    }

protected:
    explicit Metadata(const std::shared_ptr<Connection>& owner);

private:
    template <typename Operation>
    std::invoke_result_t<Operation, Lock&> locked(Operation operation) const
    {
        const auto connection = owner();
        Lock lock(*connection);
        return operation(lock);
    }

    std::shared_ptr<DataReader> select(Lock& lock, const std::string& name) const;
    /// The statement that stores a value under the name; its parameters are the name and the value.
    std::shared_ptr<Statement> prepareWrite(Lock& lock, const std::string& name) const;

    std::weak_ptr<Connection> m_owner;
};

} // namespace corvane::sqlite
