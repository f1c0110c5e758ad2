// The text pages of the about box: eleven short German tips on using the calculator.
#include "ui/gui/info_adds.h"

namespace kalmor {

// Hands out the tips as one fixed array of string views, from which TMainForm::Info1Click makes
// the text pages of the about box.
const std::array<std::string_view, TInfoAdds::Count>& TInfoAdds::Paragraphs() {
    // The array and its literals last for the whole run, so the views and the returned reference
    // stay valid. Count has to change together with the texts: a twelfth text with Count at 11
    // does not compile, but ten texts do and leave the last view empty. The texts hold umlauts and
    // are decoded as UTF-8 by the caller.
    static constexpr std::array<std::string_view, Count> paragraphs = {
        "Tippen Sie eine Formel ein und drücken Sie Enter oder \"=\": das Ergebnis erscheint "
        "sofort in der Ergebniszeile darunter.",
        "Ein Rechtsklick auf das Fenster öffnet das Menü mit Funktionen, Variablen, der "
        "Historie, der Hilfe und dieser Info.",
        "Strg+F öffnet die Liste der Funktionen, Strg+A die der Variablen. Mit gedrückter "
        "Umschalttaste wird der markierte Text zum Argument der Funktion.",
        "Variablen behalten ihren Wert zwischen den Rechnungen. Mit \"...\" können Sie alle "
        "Werte auf einmal bearbeiten; Einfg fügt eine Zeile ein, Entf löscht sie.",
        "Der Pfeil neben dem Ergebnis öffnet die Verfahren: Vereinfachung, Ableitung, "
        "Stammfunktion, Newton und Simpson.",
        "Ziehen Sie das Fenster höher, um mehrzeilige Formeln zu schreiben. Die Zeilen "
        "werden beim Rechnen zu einer Formel verbunden.",
        "In der einzeiligen Höhe holen die Pfeiltasten nach oben und unten frühere Formeln "
        "zurück; Esc leert die Eingabe, Strg+Z bringt sie wieder.",
        "Gerechnet wird mit 80-Bit-Gleitkommazahlen: etwa 19 gültige Stellen, ein "
        "Exponentenbereich bis über 10 hoch 4900.",
        "Die numerische Ableitung wird ab der zweiten Ordnung durch Rundungsfehler ungenau; "
        "die symbolische Ableitung kennt dieses Problem nicht.",
        "Variablen, Historie und der Zustand des Fensters werden beim Schließen in einer "
        "INI-Datei im aktuellen Verzeichnis gespeichert.",
        "Neuigkeiten, Hinweise und die neueste Version finden Sie auf "
        "kalmor-calculator.example.org. Über Anregungen freuen wir uns.",
    };
    // A reference to the constant array: callers copy nothing and cannot change a text.
    return paragraphs;
}

} // namespace kalmor
