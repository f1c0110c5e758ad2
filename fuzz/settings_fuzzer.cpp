// Fuzz target: the settings file read, written and read again; the second write gives the
// same bytes as the first, nothing is lost on the way, and a document left unchanged writes
// back every line as it was read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/tree/node_count.h"
#include "fuzz/fuzz_check.h"
#include "ui/core/common/text_encoding.h"
#include "ui/core/session/calculator.h"
#include "ui/core/settings/ini_document.h"
#include "ui/core/settings/settings_file.h"

namespace kalmor {
namespace {

SettingsState StateOf(Calculator& c) {
    return SettingsState{c.MainFunction(), c.Hist, c.ScientificPanelVisible, c.Placement};
}

// The bytes a save writes for state over the old file bytes, as the store does it.
std::string SavedBytes(const std::string& oldBytes, Calculator& c) {
    return EncodeFileText(SettingsText(DecodeFileText(oldBytes), StateOf(c)));
}

std::vector<std::string> VariableNames(Calculator& c) {
    std::vector<std::string> names;
    for (int i = 0; i < c.MainFunction().VariableCount(); ++i)
        names.push_back(c.MainFunction().VariableName(i));
    return names;
}

// text with every line end (LF, CR LF, lone CR) as LF, the last line ended too.
std::string WithLfLineEnds(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i] == '\r' ? '\n' : text[i];
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out;
}

void RoundTrip(const std::string& fileBytes) {
    const std::string decoded = DecodeFileText(fileBytes);
    FuzzRequire(IniDocument(decoded).Text() == WithLfLineEnds(decoded),
                "a document written unchanged gives its lines as read");

    Calculator first;
    ApplySettingsText(DecodeFileText(fileBytes), StateOf(first));
    const std::string written = SavedBytes(fileBytes, first);

    Calculator second;
    ApplySettingsText(DecodeFileText(written), StateOf(second));
    const std::string rewritten = SavedBytes(written, second);

    // Variables of value 0 are not saved, so the second store holds those of the first whose
    // values are not 0; when there are none, Count=0 brings Pi and e back at the next start
    // and only the save after that one is stable.
    std::vector<std::string> kept;
    for (int i = 0; i < first.MainFunction().VariableCount(); ++i)
        if (first.MainFunction().VariableValue(i) != 0.0L)
            kept.push_back(first.MainFunction().VariableName(i));
    if (kept.empty()) {
        Calculator third;
        ApplySettingsText(DecodeFileText(rewritten), StateOf(third));
        FuzzRequire(SavedBytes(rewritten, third) == rewritten,
                    "a save after the defaults came back writes the same bytes", rewritten);
    } else {
        FuzzRequire(rewritten == written, "a second save writes the same bytes",
                    "first:\n" + written + "\nsecond:\n" + rewritten);
        Calculator third;
        ApplySettingsText(DecodeFileText(rewritten), StateOf(third));
        FuzzRequire(SavedBytes(rewritten, third) == rewritten, "a third save writes the same bytes",
                    rewritten);
        FuzzRequire(VariableNames(second) == kept, "the variables survive a save");
    }

    FuzzRequire(second.Hist.Entries() == first.Hist.Entries(), "the history survives a save");
    FuzzRequire(second.ScientificPanelVisible == first.ScientificPanelVisible,
                "the panel visibility survives a save");
    FuzzRequire(
        second.Placement.Valid == first.Placement.Valid &&
            (!first.Placement.Valid || (second.Placement.Left == first.Placement.Left &&
                                        second.Placement.Top == first.Placement.Top &&
                                        second.Placement.Width == first.Placement.Width &&
                                        second.Placement.Height == first.Placement.Height &&
                                        second.Placement.Maximized == first.Placement.Maximized)),
        "the window placement survives a save");
}

} // namespace
} // namespace kalmor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int nodes = kalmor::NodeCount();
    kalmor::RoundTrip(std::string(reinterpret_cast<const char*>(data), size));
    kalmor::FuzzRequire(kalmor::NodeCount() == nodes, "no node outlives the round trip");
    return 0;
}
