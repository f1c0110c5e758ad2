// The console's Ctrl+R: a search back through the line history as one types, with a German
// prompt ("(Suche: 'text') ") in place of the line editor's own ("bck:").
#include "ui/cli/history_search_key.h"

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "ui/cli/interrupt.h"

namespace kalmor {
namespace {

constexpr int CtrlC = 0x03;
constexpr int CtrlE = 0x05;
constexpr int CtrlG = 0x07;
constexpr int CtrlU = 0x15;
constexpr int CtrlR = 0x12;
constexpr int Escape = 0x1b;
// How long after Escape the next byte of a key sequence (an arrow key's "[A") may come.
constexpr int EscapeSequenceMilliseconds = 50;
constexpr int Backspace = 0x08;
constexpr int Delete = 0x7f;

struct SearchState {
    const std::vector<std::string>* Lines = nullptr;
    const char* Prompt = "";
    std::string PendingKeys; // the editor reads these next, before the terminal
};

SearchState& State() {
    static SearchState state;
    return state;
}

// The next byte of fd, or EOF (also when a signal comes, so that Ctrl+C ends the input).
int ReadByte(int fd) {
    unsigned char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : EOF;
}

// The editor's reading of a key: the keys a search left for it first.
int NextKey(std::FILE* stream) {
    std::string& pending = State().PendingKeys;
    if (!pending.empty()) {
        const auto c = static_cast<unsigned char>(pending.front());
        pending.erase(0, 1);
        return c;
    }
    return ReadByte(fileno(stream));
}

// A key inside the search, from the terminal the editor holds in raw mode (libedit's
// rl_read_key gives a count, not the key).
int ReadKey() {
    int c;
    do {
        errno = 0;
        c = ReadByte(STDIN_FILENO);
    } while (c == EOF && errno == EINTR && !InterruptRequested());
    return c; // EOF after Ctrl+C: the search is left as with Ctrl+G
}

// Whether a byte is there to read within the time given.
bool ByteWithin(int fd, int milliseconds) {
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, milliseconds) == 1 && (waiting.revents & POLLIN) != 0;
}

// Shows prompt and line. libedit's rl_redisplay would push the terminal's reprint key, which
// is Ctrl+R itself, so the display is refreshed directly.
void Show(const char* prompt, const std::string& line, std::size_t cursor) {
    rl_set_prompt(prompt);
    rl_replace_line(line.c_str(), 0);
    rl_point = static_cast<int>(std::min(cursor, line.size()));
    // The editor draws from the line's start again: what stood there goes first.
    std::FILE* out = rl_outstream != nullptr ? rl_outstream : stdout;
    std::fputs("\r\x1b[K", out);
    std::fflush(out);
    rl_forced_update_display();
}

// The newest line below before that holds query.
std::optional<std::size_t> FindBefore(const std::string& query, std::size_t before) {
    const std::vector<std::string>& lines = *State().Lines;
    for (std::size_t i = std::min(before, lines.size()); i-- > 0;)
        if (lines[i].find(query) != std::string::npos)
            return i;
    return std::nullopt;
}

int SearchHistory(int, int) {
    const std::vector<std::string>& lines = *State().Lines;
    const std::string original = rl_line_buffer != nullptr ? rl_line_buffer : "";
    std::string query;
    std::optional<std::size_t> found;
    bool accept = false;
    std::string ended; // the key that ended the search, when it is for the editor
    for (;;) {
        const std::string prompt = "(Suche: '" + query + "') ";
        const std::string& shown = found ? lines[*found] : original;
        const std::size_t at = found ? shown.find(query) : shown.size();
        Show(prompt.c_str(), shown, at);
        const int c = ReadKey();
        if (c == CtrlR) {
            if (const std::optional<std::size_t> older =
                    FindBefore(query, found ? *found : lines.size()))
                found = older;
        } else if (c == Backspace || c == Delete) {
            if (!query.empty())
                query.pop_back();
            found = query.empty() ? std::nullopt : FindBefore(query, lines.size());
        } else if (c == Escape && ByteWithin(STDIN_FILENO, EscapeSequenceMilliseconds)) {
            // A key sequence (arrow keys and the like) ends the search on the line found.
            ended = static_cast<char>(c);
            if (const int next = ReadKey(); next != EOF)
                ended += static_cast<char>(next);
            break;
        } else if (c == CtrlG || c == CtrlC || c == Escape || c == EOF) {
            found.reset(); // back to the line as it was
            break;
        } else if (c == '\r' || c == '\n') {
            accept = true;
            break;
        } else if (c >= ' ') {
            query += static_cast<char>(c);
            // The same line while it still matches, else an older one.
            if (const std::optional<std::size_t> match =
                    FindBefore(query, found ? *found + 1 : lines.size()))
                found = match;
        } else {
            // Any other key ends the search on the line found; the editor gets the key.
            ended = static_cast<char>(c);
            break;
        }
    }
    const std::string& result = found ? lines[*found] : original;
    Show(State().Prompt, result, result.size());
    // A key function of libedit can neither end the line nor place the cursor after
    // replacing the line: the editor reads the keys for it next. An empty line is no
    // replacement at all, so the line is cleared.
    std::string& keys = State().PendingKeys;
    keys = std::string(1, static_cast<char>(CtrlE));
    if (result.empty())
        keys += static_cast<char>(CtrlU);
    if (accept)
        keys += '\n';
    else
        keys += ended;
    return 0;
}

} // namespace

void PrepareHistorySearch() { rl_getc_function = NextKey; }

void BindHistorySearch(const std::vector<std::string>& lines, const char* prompt) {
    State() = SearchState{&lines, prompt, {}};
    rl_add_defun("kalmor-history-search", SearchHistory, CtrlR);
}

} // namespace kalmor
