#pragma once

#include <corvane/json/ParserBase.h>
#include <corvane/json/Value.h>

#include <string>
#include <vector>

namespace corvane::jsmn {

/// One part of a path.
struct PathElement
{
    static constexpr int kNoIndex = -1;

    /// A member's key, or "root" for the top level.
    std::string name;
    /// The position of the current item while the element stands for an array.
    int index = kNoIndex;
};

/// Reports every scalar with its dotted path: "root.a.b" for {"a":{"b":1}}, and ".root" outside any object.
class ParserSax : public ParserBase
{
public:
    /// With `indexInPath` the items of an array are "root.a[0]", "root.a[1]"; without it they all are "root.a".
    explicit ParserSax(bool indexInPath);

    std::string currentPath() const;
    std::string indexSuffix(const PathElement& element) const;

protected:
    virtual void onValue(const std::string& path, const Value& value) = 0;

    void onDocumentBegin() override;
    void onArrayBegin() override;
    void onArrayItemBegin() override {}
    void onArrayItemEnd() override;
    void onArrayEnd() override;
    void onObjectBegin(int start, int end) override;
    void onKeyBegin() override;
    void onKeyEnd() override;
    void onMemberValueBegin() override {}
    void onMemberValueEnd() override {}
    void onObjectEnd() override;
    void onPrimitive(const std::string& text) override;
    void onString(const std::string& text) override;

private:
    void onScalar(const std::string& text, bool isString);

    bool m_indexInPath;
    PathElement m_current{"root"};
    bool m_readingKey = false;
    /// The parts of the enclosing objects, outermost first.
    std::vector<PathElement> m_stack;
};

} // namespace corvane::jsmn
