#pragma once

#include <iosfwd>
#include <string>

namespace corvane::jsmn {

/// Streams one JSON object of texts and further objects. It opens the object when it is made and closes it when
/// it is destroyed.
class JsonWriter
{
public:
    /// A member that is an object, open for as long as the scope lives.
    class ObjectScope
    {
    public:
        ObjectScope(JsonWriter& writer, const std::string& key);
        ObjectScope(const ObjectScope&) = delete;
        ObjectScope& operator=(const ObjectScope&) = delete;
        ~ObjectScope();

    private:
        JsonWriter& m_writer;
    };

    /// A compact text has no line breaks and no indentation.
    JsonWriter(std::ostream& stream, bool compact);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter();

    void writeMember(const std::string& key, const std::string& value);

    /// Escapes the bytes that have a short escape, "/" among them, and the zero byte. All others stay as they are.
    static std::string escape(const std::string& text);

private:
    void openObject();
    void closeObject();
    void writeKey(const std::string& key);
    void writeSeparator();
    void writeIndent();
    void endLine();

    std::ostream& m_stream;
    bool m_compact;
    bool m_first = true;
    int m_indent = 0;
};

} // namespace corvane::jsmn
