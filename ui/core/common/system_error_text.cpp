// German texts of the operating system's error numbers, for the messages a user sees.
#include "ui/core/common/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace kalmor {
namespace {

// Turns an operating system error number into German text, using a fixed table that pairs each
// number with its message. A lookup walks the table from the top and takes the first entry whose
// number matches. A number the table lacks falls through to the C library's own description, so
// the result need not be German. The table is built at compile time and never changes, so lookups
// share no mutable state of their own.
struct ErrorText {
    int Number;
    const char* Text;
};

// The numbers a file, a pipe or a terminal gives in practice.
constexpr ErrorText ErrorTexts[] = {
    {EPERM, "Vorgang nicht erlaubt"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EINTR, "Unterbrochen"},
    {EIO, "Ein-/Ausgabefehler"},
    {ENXIO, "Gerät nicht vorhanden (eine Pipe ohne Leser?)"},
    {EBADF, "Ungültiger Dateideskriptor"},
    {EAGAIN, "Vorübergehend nicht verfügbar"},
    {ENOMEM, "Nicht genug Speicher"},
    {EACCES, "Keine Berechtigung"},
    {EBUSY, "Gerät oder Datei in Benutzung"},
    {EEXIST, "Datei existiert bereits"},
    {EXDEV, "Verschiebung zwischen Dateisystemen nicht möglich"},
    {ENODEV, "Gerät nicht vorhanden"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis"},
    {EISDIR, "Ist ein Verzeichnis"},
    {EINVAL, "Ungültiges Argument"},
    {ENFILE, "Zu viele offene Dateien im System"},
    {EMFILE, "Zu viele offene Dateien"},
    {ETXTBSY, "Programmdatei in Benutzung"},
    {EFBIG, "Datei zu groß"},
    {ENOSPC, "Kein Speicherplatz auf dem Gerät"},
    {ESPIPE, "Unzulässiges Positionieren"},
    {EROFS, "Dateisystem nur lesbar"},
    {EMLINK, "Zu viele Verknüpfungen"},
    {EPIPE, "Leser der Ausgabe beendet (Pipe geschlossen)"},
    {ENAMETOOLONG, "Dateiname zu lang"},
    {ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen"},
    {ENOTEMPTY, "Verzeichnis nicht leer"},
    {EDQUOT, "Speicherkontingent überschritten"},
    {ESTALE, "Veraltete Dateizugriffsnummer (NFS)"},
    {ETIMEDOUT, "Zeitüberschreitung"},
    {ENOTSUP, "Vorgang nicht unterstützt"},
    {EOVERFLOW, "Wert zu groß für den Datentyp"},
    {ENOTCONN, "Nicht verbunden"},
    {ECONNRESET, "Verbindung vom Gegenüber zurückgesetzt"},
    {ENOTTY, "Kein Terminal"},
};

} // namespace

std::string SystemErrorText(int errorNumber) {
    // ENOENT, for example, matches the second entry; a linear scan is enough for a table this
    // short, and the order of entries has no effect while their numbers differ.
    for (const ErrorText& entry : ErrorTexts)
        if (entry.Number == errorNumber)
            return entry.Text;
    // Also reached for 0. The text is copied into the returned string at once, because strerror
    // may reuse its buffer on a later call.
    return std::strerror(errorNumber);
}

} // namespace kalmor
