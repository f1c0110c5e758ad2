// An INI document read line by line: sections, keys and comments, every other line kept as it was.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalmor {

// A line ends at LF, CR LF or a lone CR. A line is blank, a comment (";" or "#" first), a
// section ("[" first and a "]" after it), a key ("=" with a name before it), or other text.
// Each line is read without the signature characters (U+FEFF) and zero bytes it holds and
// without blanks around names and values; nothing else of one line bears on another, so an
// other line neither opens a section nor ends one. Section and key names are compared without
// regard to case; of two equal keys in a section (or in two sections of the same name) the
// first is the one read and written.
//
// Text() writes every line the document did not change byte for byte as it was read, each
// followed by LF; a changed key is written as name=value, a new key after the last key of
// its section, a new section at the end after a blank line. Reading Text() again gives the
// same document, so an unchanged document saves the same bytes.
class IniDocument {
  public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    // The value of the key (empty when there is none).
    std::string_view Get(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, const std::string& value);
    // The names of the keys of the section, in file order.
    std::vector<std::string> Keys(std::string_view section) const;
    std::string Text() const;

  private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    // One line, or a run of blank, comment and other lines (of the kind of its last one).
    struct Line {
        std::string Raw; // as read, lines joined by LF; empty for a key written as Name=Value
        Kind Type = Kind::Other;
        bool AsNameValue = false; // a key line whose text is Name=Value
        std::size_t Section = 0;  // index into SectionIds_
        std::string Name;         // of a key line
        std::string Value;        // of a key line
    };
    using LineRef = std::list<Line>::iterator;

    std::size_t SectionId(std::string_view section);
    static std::string KeyId(std::size_t section, std::string_view key);
    void Add(Line line);

    std::list<Line> Lines_;
    std::vector<std::string> SectionIds_{std::string()}; // upper-cased; 0 is the unnamed one
    std::unordered_map<std::string, std::size_t> SectionIndex_{{std::string(), 0}};
    std::unordered_map<std::string, LineRef> KeyLines_;    // first line of each key
    std::unordered_map<std::size_t, LineRef> SectionEnds_; // last header or key line
};

} // namespace kalmor
