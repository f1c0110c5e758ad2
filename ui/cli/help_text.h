// The console calculator's texts: --help, --version and its messages.
#pragma once

#include <string_view>

namespace kalmor {

// Holds the console's German texts as constants: printf formats, reason phrases that fill a
// format, fixed lines and the help page. Formats are plain C strings whose placeholders take
// strings by position, so a changed placeholder needs the same change at each call. The program
// name is a view over a whole literal and therefore ends in a null character, which is why callers
// may pass its data() for "%s". Texts with umlauts are longer in bytes than in characters.
inline constexpr std::string_view CliProgramName = "kalmor-cli";

// printf formats: the program name, then the version / the option / the system's reason.
inline constexpr const char* CliVersionFormat = "%s (Kalmor Calculator) %s\n";
// Takes three strings: program name, option, program name again. With "--foo" the first line
// reads: kalmor-cli: unbekannte Option "--foo". Leaving out the last argument would make printf
// read one that was never passed.
inline constexpr const char* CliUnknownOptionFormat =
    "%s: unbekannte Option \"%s\"\nHilfe: %s --help\n";
// RunIntersectCommand hands this to ReadCurveCommand, which prints it with the program name twice
// when the split gives fewer than two formulas. A format used in that place must have exactly
// these two string placeholders.
inline constexpr const char* CliIntersectFormulasFormat =
    "%s: --intersect braucht zwei oder mehr Formeln, durch \";\" getrennt\nHilfe: %s --help\n";
// Has the same two placeholders as the message for --intersect, so it fits the same parameter of
// ReadCurveCommand. The check there refuses fewer than two formulas and lets a third one pass, so
// the count in this wording is not enforced as an upper limit.
inline constexpr const char* CliAreaFormulasFormat =
    "%s: --area braucht zwei Formeln, durch \";\" getrennt\nHilfe: %s --help\n";
// A complete message with its own line ends, unlike the bare reason for a missing formula further
// down. Both placeholders take the program name.
inline constexpr const char* CliAnalyseNoFormulaFormat =
    "%s: --analyse ohne Formel\nHilfe: %s --help\n";
// The adjacent literals join into one format, so the placeholders count across both: the program
// name is needed twice, once for each printed line.
inline constexpr const char* CliAnalyseWithPlotFormat =
    "%s: --analyse zeichnet und tabelliert nicht: --plot und --table in einem eigenen Aufruf\n"
    "Hilfe: %s --help\n";
// The doubled backslashes print as single ones, so the user sees \D, \I, \N and \M as they are
// typed. A single backslash before these letters would not form a valid escape in an ordinary
// literal.
inline constexpr const char* CliAnalyseWithModeFormat =
    "%s: --analyse untersucht die Formel selbst: ohne \\D, \\I, \\N und \\M\n"
    "Hilfe: %s --help\n";
// Program name first, then the system's reason. There is no pointer to --help, because the call
// itself was well formed.
inline constexpr const char* CliWriteFailedFormat = "%s: Ausgabe fehlgeschlagen: %s\n";
// Same argument order as for failed output. The help page puts unreadable input under exit status
// 1, apart from the 2 of a wrong call.
inline constexpr const char* CliReadFailedFormat = "%s: Eingabe fehlgeschlagen: %s\n";
// The interactive mode's history file; the path and the system's reason follow.
inline constexpr const char* CliHistoryReadFailedFormat = "%s: Historie nicht gelesen: %s\n";
// LineHistory::Report fills this with the program name and one reason string, which already joins
// path and cause as "path: cause". The path may be a directory, when MakeDirectories could not
// create it. Report prints it once for each LineHistory at most, however many later lines fail to
// save.
inline constexpr const char* CliHistoryWriteFailedFormat = "%s: Historie nicht gespeichert: %s\n";
// Here the second string is the path alone, without a cause. This message shares its "already
// reported" flag with the failed save above, so whichever comes first silences the other. The
// entered line is still in the session's own history, since LineHistory::Add stores it before it
// tests the file.
inline constexpr const char* CliHistoryWriteProtectedFormat =
    "%s: Historie schreibgeschützt, neue Zeilen werden nicht gespeichert: %s\n";
// After the messages of a malformed command line.
inline constexpr const char* CliHelpHintFormat = "Hilfe: %s --help\n";

// The result line of a batch line that is not calculated.
inline constexpr std::string_view CliNulInLine = "Eingabezeile mit Nullzeichen abgewiesen";
// The limit stands here as text only and again in the help page, so a different limit in the
// reader means changing both wordings too.
inline constexpr std::string_view CliLineTooLong = "Eingabezeile länger als 1 MiB abgewiesen";
// The graph options: the program name, the option, the reason, the program name.
inline constexpr const char* CliPlotUsageFormat = "%s: %s: %s\nHilfe: %s --help\n";
// A phrase without program name, option or line end, to be set into a usage message.
// TakeDefineOptions passes it on in three cases: "--define" as the last word, "--define" before an
// empty word, and "--define=" with nothing behind it.
inline constexpr const char* CliValueMissingReason = "der Wert fehlt";
// The wording asks for A strictly below B: -10:10 fits it, 3:3 does not. The table's reason below
// differs, as it admits equal ends.
inline constexpr const char* CliRangeReason =
    "ungültiges Intervall, erwartet A:B mit A kleiner als B";
// Both limits apply to width and height separately: 800x600 fits, 8x600 does not because of its
// width. They are written out here and do not follow a constant.
inline constexpr const char* CliSizeReason = "erwartet BREITExHÖHE, je 16 bis 16384 Pixel";
// Equal ends are allowed and give a single row. As an example of the row count, 0:1:0.25 stands
// for x = 0, 0.25, 0.5, 0.75 and 1, so five rows, while 0:1:0.0000001 would need about ten million
// and exceed the limit.
inline constexpr const char* CliTableRangeReason =
    "erwartet A:B:SCHRITT mit A nicht größer als B, SCHRITT größer 0 und höchstens eine Million "
    "Zeilen";
// Only the reason, to be combined with the name of the option that lacks its formula.
inline constexpr const char* CliFormulaMissingReason = "die Formel fehlt";
inline constexpr const char* CliTableModeReason =
    "mit \\N oder \\M nicht möglich (deren Ergebnis ist eine Zahl, keine Funktion)";
// Beside --analyse, --plot and --table: the formula's variable is named.
inline constexpr const char* CliConstantFormulaFormat =
    "Hinweis: Die Formel hängt nicht von %s ab\n";
// Has neither placeholder nor line end, so the code that prints it has to add the line end.
inline constexpr const char* CliPngMissing =
    "PNG-Ausgabe nicht verfügbar (kalmor-graph-png.so fehlt)";

// A raw literal: backslashes stand single, and the \n in the printf example is shown as two
// characters instead of breaking the line. A closing bracket directly followed by a double quote
// would end the literal, so that pair must not occur in the text. The page starts right after the
// opening bracket, without a blank line, and ends with a line break of its own. Defaults such as
// -10:10, 800x600 and 1e-20 are plain text here, so a change in the code has to be repeated by
// hand.
inline constexpr std::string_view CliHelpText =
    R"(Aufruf: kalmor-cli [Schalter] [Formel ...]
       kalmor-cli [Schalter] < Datei
       kalmor-cli [Schalter]

Kalmor Calculator auf der Konsole: berechnet eine Formel, vereinfacht sie, bildet ihre
Ableitung oder Stammfunktion, löst eine Gleichung nach Newton oder rechnet numerisch.

  Mit Formelwörtern:           die Formel wird berechnet und das Ergebnis als eine Zeile
                               ausgegeben.
  Ohne Formel, Eingabe umgeleitet:
                               jede Eingabezeile ist eine Formel, jede ergibt eine
                               Ausgabezeile; Variablen bleiben von Zeile zu Zeile erhalten.
                               Zeilen enden mit LF, CR LF oder CR; eine Zeile mit
                               Nullzeichen oder über 1 MiB wird abgewiesen. Strg+C bricht
                               die laufende Zeile ab, ein zweites (oder eines zwischen den
                               Zeilen) beendet die Eingabe mit Rückgabewert 130.
  Ohne Formel im Terminal:     interaktiv mit Zeilenbearbeitung und Historie;
                               Strg+D beendet, Strg+C bricht eine lange Berechnung ab,
                               Strg+R sucht in früheren Zeilen (Enter rechnet den
                               Treffer, Strg+G oder Esc bricht ab). Die Historie
                               bleibt in $XDG_STATE_HOME/kalmor/history (sonst
                               ~/.local/state/kalmor/history); neue Zeilen kommen zu
                               denen anderer Sitzungen hinzu, eine schreibgeschützte
                               Datei bleibt unverändert.

Schalter (Groß-/Kleinschreibung egal; der Wert folgt direkt oder als nächstes Wort; in
der Shell den Rückstrich schützen, etwa '\D2' oder \\D2):
  \C           Vereinfachung
  \D[n]        n-te Ableitung (ohne n die erste; ein folgendes Wort, das keine ganze
               Zahl ist, gehört zur Formel)
  \I           Stammfunktion
  \N           Näherungsverfahren (Newton); Startwert ist der Wert der Variablen
  \M           mit \D oder \I: numerisch (Differenzierung an der Stelle des Variablenwerts,
               Integration nach Simpson vom Variablenwert bis \T)
  \X name      Variable für \D, \I, \N und \M (Standard x)
  \V name=wert Variable setzen; \V name legt sie nur an (neu mit dem Wert 0)
  \T wert      obere Grenze der numerischen Integration (Standard 0)
  \L wert      Intervallbreite der numerischen Integration (Standard 0.01)
  --delta WERT Genauigkeit des Newton-Verfahrens (Standard 1e-20)
  --max-iterations N
               höchste Schrittzahl des Newton-Verfahrens (Standard 1000)
  Vorrang bei mehreren Verfahren: \D vor \I vor \N vor \C.

  --analyse    Kurvendiskussion der Formel: Definitionsbereich, Symmetrie, Nullstellen,
               Polstellen, Extrem- und Wendepunkte, Verhalten am Rand, Wertetabelle;
               eine Angabe je Zeile, numerisch gefundene Werte mit "≈"
  --range A:B  Intervall der Kurvendiskussion (Standard -10:10; A kleiner als B)
  --intersect  Schnittpunkte der Formeln, durch ";" außerhalb von Klammern getrennt
               ('x^2; x+2'), je Paar im Intervall von --range (Standard -10:10); eine
               Zeile "Schnittpunkt: x = -1, y = 1" je Punkt, numerisch gefundene mit "≈",
               den Schritten und der Differenz der beiden Formeln dort
  --area       Fläche zwischen den Kurven der ersten beiden Formeln ('x^2; x+2'),
               genaues Integral von |f - g| mit Trennstellen an den Schnittpunkten;
               im Intervall von --range, sonst zwischen den äußersten Schnittpunkten
               in -10:10. Eine Zeile wie: Fläche ≈ 4.5 (x von -1 bis 2);
               mit --details die Angaben des Integrals
  --command    die Befehlszeile der übrigen Wörter (mit allen Optionen) kanonisch
               ausgeben, nicht rechnen
  --plot DATEI schreibt den Graphen der Formel als SVG (als PNG, wenn DATEI auf .png
               endet; - ist die Standardausgabe) und gibt bei Erfolg nichts aus; mit \D
               oder \I auch den Graphen des Ergebnisses. Nur eine Datei wird ersetzt,
               in Pipes und Geräte wird hineingeschrieben. Dazu:
    --range A:B    x-Bereich (Standard -10:10)
    --yrange C:D   y-Bereich (Standard: passend zu den Werten)
    --size BxH     Bildgröße in Pixeln (Standard 800x600)
  --table A:B:SCHRITT
               Wertetabelle: je Zeile x und f(x), durch Tabulator getrennt, im
               Zahlenformat der Systemsprache; Fehlertext, wo die Formel keinen Wert hat;
               mit \D oder \I die Tabelle des Ergebnisses
  --details    nach jeder Ergebniszeile der Rechenweg als Zeilen "  Name: Wert";
               Namen: Verfahren, Grund, Schritte, Auswertungen, Letzter Schritt,
               Residuum, Hinweis, Intervalle, Fehlerschätzung, Verbesserter Wert,
               Rundungsschranke, Warnung, Stelle, Fehlerort, Neue Variable, Teilstücke,
               Trennstellen, Schnittstellen, Auswertungsrauschen, Fehlerschätzung nach
               Ridders
  --precise    "genau": für \N, \D und \I die genauen Verfahren statt der festgelegten,
               mit denselben Schaltern (\L wird nicht verwendet): Gauß-Kronrod adaptiv
               und die doppelt-exponentielle Regel für Singularitäten am Rand, geteilt
               an Sprüngen und Knicken; Ridders-Extrapolation oder die symbolische
               Ableitung, je nachdem, was genauer ist; Newton mit symbolischer Ableitung,
               relativem Abbruch und Einschluss (TOMS 748) nach einem Vorzeichenwechsel
  --define 'NAME(VAR; ...) = TERM'
               eigene Funktion für jede Formel des Aufrufs, mehrfach möglich, etwa
               --define 'f(x) = x^2 - 1' --define 'k(x; a) = a*x^2'; eine Eingabezeile
               dieser Form definiert ebenso (Ausgabe: die Definition). Argumente durch
               ";" getrennt, "," nur, wo es nicht das Dezimaltrennzeichen ist. Abgewiesen:
               Namen eingebauter Funktionen und vorhandener Variablen, Rekursion, eine
               falsche Zahl von Argumenten im Aufruf
  -h, --help   diese Hilfe
  --version    Programmversion
  --           Ende der Optionen: die Wörter danach gehören zur Rechnung, auch wenn
               sie mit "-" beginnen ('kalmor-cli -- -h' rechnet mit der Variablen h)

Zahlen werden mit dem Dezimaltrennzeichen der Systemsprache (LC_ALL, LC_NUMERIC, LANG)
gelesen und ausgegeben; in Formeln und Schalterwerten gilt auch ".".
Eingefügte typografische Zeichen gelten als das, was sie meinen: − – als -, × · als *,
÷ ∕ als /, π als Pi, √ als Wurzel des Folgenden, ² ³ als ^2 ^3, geschützte und schmale
Leerzeichen als Leerzeichen, breite Ziffern als Ziffern.

Auf der Standardfehlerausgabe stehen nach einem Syntaxfehler die Formel (bei einer langen
ein Ausschnitt um die Fehlerstelle), darunter die Fehlerstelle (^~~~) und der Grund, nach
jeder Berechnung die neu angelegten Variablen ("Neue Variable: name"), ohne --details
jede Warnung des Rechenwegs ("Warnung: …"); --analyse, --plot und --table melden ebenso.

Rückgabewert: 0 wenn jede Berechnung eine Zahl oder Formel ergab, 1 wenn eine einen
Fehler ergab oder die Eingabe nicht gelesen werden konnte, 2 bei falschem Aufruf (auch
unbekannte Schalter und unpassende Schalterwerte), 130 nach Strg+C in der Eingabe oder in
--table, --plot und --analyse (ohne eine Datei zu hinterlassen). Mit --analyse und --plot:
1 auch, wenn die Formel im Intervall nirgends auswertbar ist.

Beispiele:
  kalmor-cli '2*x+1' '\Vx=3'                  Wert von 2*x+1 mit x = 3
  kalmor-cli '\C' 'x+x+x'                      vereinfachte Formel
  kalmor-cli '\D2' 'x^3'                       zweite Ableitung von x^3
  kalmor-cli '\I' 'sin(x)'                     Stammfunktion von sin(x)
  kalmor-cli '\N' '\Xt' '\Vt=2' 't^2-2'         Nullstelle von t^2-2, Start bei 2
  kalmor-cli '\N' --max-iterations 50 'x^2-2'   Newton mit höchstens 50 Schritten
  kalmor-cli '\I' '\M' '\T5' '\L0.5' 'x^2'      Integral von x^2 von 0 bis 5
  printf '2+3\nPi*2\n' | kalmor-cli           eine Ergebniszeile je Eingabezeile
  kalmor-cli --plot tan.svg --range -5:5 'tan(x)'    Graph von tan(x) als SVG
  kalmor-cli --plot abl.png '\D1' 'x^3-x'         x^3-x und seine Ableitung als PNG
  kalmor-cli --table 0:1:0.25 'sqrt(x)'        Wertetabelle
  kalmor-cli --analyse --range 0:5 'x^2-2'     Kurvendiskussion von x^2-2 auf [0; 5]
)";

} // namespace kalmor
