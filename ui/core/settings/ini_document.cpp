// An INI document read line by line: sections, keys and comments, every other line kept as it was.
#include "ui/core/settings/ini_document.h"

#include "engine/platform/text_case.h"

namespace kalmor {
namespace {

// Parses INI text into a list of lines and keeps indexes over it, so that values can be found and
// changed while untouched lines go back out as read. The constructor classifies each line and
// hands it to Add(), which stores it and notes the first line of a key and the last key or header
// line of a section. Get() and Set() work through these indexes, and Text() walks the list. The
// indexes hold list iterators, which stay valid because inserting into a std::list moves no other
// element.
constexpr std::string_view Signature = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The line without its signature characters and zero bytes.
std::string Cleaned(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        // Near the end substr() gives fewer than three bytes, so a signature cut short does not
        // match and its bytes are kept.
        if (raw.substr(i, Signature.size()) == Signature) {
            i += Signature.size();
        } else {
            if (raw[i] != '\0')
                out += raw[i];
            ++i;
        }
    }
    return out;
}

} // namespace

IniDocument::IniDocument(std::string_view text) {
    std::size_t section = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        Line line;
        line.Raw = text.substr(start, end - start);
        // CR LF counts as one break: in "a\r\nb" end is 1 and start becomes 3. Without a break at
        // the end of the text, start passes its size and the loop stops.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);

        const std::string cleaned = Cleaned(line.Raw);
        const std::string_view content = Trimmed(cleaned);
        const std::size_t equals = content.find('=');
        if (content.empty()) {
            line.Type = Kind::Blank;
        } else if (content.front() == ';' || content.front() == '#') {
            line.Type = Kind::Comment;
        } else if (content.front() == '[') {
            const std::size_t close = content.find(']');
            if (close != std::string_view::npos) {
                line.Type = Kind::Section;
                section = SectionId(Trimmed(content.substr(1, close - 1)));
            }
        } else if (equals != std::string_view::npos &&
                   !Trimmed(content.substr(0, equals)).empty()) {
            line.Type = Kind::Key;
            // The first "=" divides the line, so "a = b=c" gives the name "a" and the value "b=c".
            line.Name = Trimmed(content.substr(0, equals));
            line.Value = Trimmed(content.substr(equals + 1));
        }
        // Set after the header was handled, so a header line belongs to the section it opens.
        line.Section = section;
        Add(std::move(line));
    }
}

std::size_t IniDocument::SectionId(std::string_view section) {
    // The next free index is the size of SectionIds_, so both containers must grow together; "[]"
    // finds the unnamed section 0.
    const auto [it, added] = SectionIndex_.try_emplace(UpperCase(section), SectionIds_.size());
    if (added)
        SectionIds_.push_back(it->first);
    return it->second;
}

std::string IniDocument::KeyId(std::size_t section, std::string_view key) {
    // The index is digits only, so the line feed ends it clearly: section 1 with key "2X" cannot
    // collide with section 12 and key "X".
    return std::to_string(section) + '\n' + UpperCase(key);
}

void IniDocument::Add(Line line) {
    // A key line is kept as its name and value when they give its text back; the lines that
    // are no key or section share one entry with those before them.
    if (line.Type == Kind::Key && line.Raw.size() == line.Name.size() + 1 + line.Value.size() &&
        line.Raw == line.Name + "=" + line.Value) {
        line.Raw.clear();
        line.AsNameValue = true;
    }
    const bool verbatim = line.Type != Kind::Key && line.Type != Kind::Section;
    if (verbatim && !Lines_.empty() && Lines_.back().Type != Kind::Key &&
        Lines_.back().Type != Kind::Section) {
        Lines_.back().Raw.append("\n").append(line.Raw);
        // The run takes the kind of its last line because Set() looks at it to see whether the
        // document ends in a blank line.
        Lines_.back().Type = line.Type;
        return;
    }
    const LineRef it = Lines_.insert(Lines_.end(), std::move(line));
    // try_emplace keeps the first line of a repeated key, while the assignment below moves the
    // section's end on to the latest line.
    if (it->Type == Kind::Key)
        KeyLines_.try_emplace(KeyId(it->Section, it->Name), it);
    if (it->Type == Kind::Key || it->Type == Kind::Section)
        SectionEnds_[it->Section] = it;
}

// The view points into the stored line, so it must not be used after that key is changed or the
// document is gone.
std::string_view IniDocument::Get(std::string_view section, std::string_view key) const {
    const auto id = SectionIndex_.find(UpperCase(section));
    if (id == SectionIndex_.end())
        return {};
    const auto line = KeyLines_.find(KeyId(id->second, key));
    return line == KeyLines_.end() ? std::string_view() : std::string_view(line->second->Value);
}

void IniDocument::Set(std::string_view section, std::string_view key, const std::string& value) {
    const std::size_t id = SectionId(section);
    const std::string keyId = KeyId(id, key);
    if (const auto found = KeyLines_.find(keyId); found != KeyLines_.end()) {
        Line& line = *found->second;
        // An equal value leaves the line's spacing alone: "a = 1" set to "1" stays as it is, set
        // to "2" it becomes "a=2".
        if (line.Value != value) {
            line.Value = value;
            line.Raw.clear();
            line.AsNameValue = true;
        }
        return;
    }
    Line line;
    line.Type = Kind::Key;
    line.AsNameValue = true;
    line.Section = id;
    line.Name = key;
    line.Value = value;
    LineRef at;
    if (const auto end = SectionEnds_.find(id); end != SectionEnds_.end()) {
        // Comments and blank lines that follow the section's last key stay below the new one.
        at = Lines_.insert(std::next(end->second), std::move(line));
    } else if (id == 0) {
        // Keys of the unnamed section must stand before the first header, or they would be read
        // back as part of another section.
        at = Lines_.insert(Lines_.begin(), std::move(line));
    } else {
        if (!Lines_.empty() && Lines_.back().Type != Kind::Blank)
            Lines_.push_back(Line{"", Kind::Blank, false, id, {}, {}});
        Lines_.push_back(Line{"[" + std::string(section) + "]", Kind::Section, false, id, {}, {}});
        at = Lines_.insert(Lines_.end(), std::move(line));
    }
    KeyLines_.emplace(keyId, at);
    SectionEnds_[id] = at;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const auto id = SectionIndex_.find(UpperCase(section));
    if (id == SectionIndex_.end())
        return keys;
    // A key that stands twice in the section is listed twice, with the case of its letters as
    // written.
    for (const Line& line : Lines_)
        if (line.Type == Kind::Key && line.Section == id->second)
            keys.push_back(line.Name);
    return keys;
}

std::string IniDocument::Text() const {
    std::string out;
    for (const Line& line : Lines_) {
        if (line.AsNameValue)
            out.append(line.Name).append("=").append(line.Value);
        else
            out.append(line.Raw);
        out += '\n';
    }
    return out;
}

} // namespace kalmor
