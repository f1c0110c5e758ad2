// The window's own texts: titles, labels, buttons, menus, tooltips, file dialogs and messages of
// ui/gui, each whole; a part is %1 … %9, filled by FillMessage (QText). Texts the core shows
// too are in ui/core/common/core_messages.h.
#pragma once

#include <string_view>

namespace kalmor {

// --- the main window ---
inline constexpr std::string_view UiInputPanel = "Eingabe";
inline constexpr std::string_view UiInputMemo = "Formel";
inline constexpr std::string_view UiHistory = "Historie";
inline constexpr std::string_view UiHistoryTip = "Vorige Ausdrücke";
// The caption has no words of its own; the two texts below put the same subject into words.
inline constexpr std::string_view UiVarValuesBtn = "...";
inline constexpr std::string_view UiVarValues = "Variablenwerte";
inline constexpr std::string_view UiVarValuesTip = "Variablen Werte zuweisen";
inline constexpr std::string_view UiCalcButton = "=";
inline constexpr std::string_view UiCalculate = "Berechnen";
inline constexpr std::string_view UiDownPanel = "Ergebnisbereich";
inline constexpr std::string_view UiScientificPanel = "Wissenschaftliche Verfahren";
inline constexpr std::string_view UiResultPanel = "Ergebniszeile";
inline constexpr std::string_view UiResult = "Ergebnis";
inline constexpr std::string_view UiScientificBtn =
    "Wissenschaftliche Verfahren ein- oder ausblenden";
inline constexpr std::string_view UiResultNote = "Hinweis zum Ergebnis";
inline constexpr std::string_view UiWarnings = "⚠ %1"; // the warnings joined by UiWarningsJoin
// Goes between the warnings before they fill %1 above: "a" and "b" are shown as "⚠ a; b".
inline constexpr std::string_view UiWarningsJoin = "; ";

// --- the main window's menus ---
inline constexpr std::string_view UiMenu = "Menü";
// In a menu or on a button Qt turns the & into a shortcut mark on the next letter, here F.
// Elsewhere it could appear as a plain character, hence the same word without it below.
inline constexpr std::string_view UiFunctionsItem = "&Funktionen";
inline constexpr std::string_view UiFunctions = "Funktionen";
inline constexpr std::string_view UiVariablesItem = "&Variablen";
inline constexpr std::string_view UiVariables = "Variablen";
inline constexpr std::string_view UiHistoryItem = "&Historie";
inline constexpr std::string_view UiSearchHistoryItem = "Historie &durchsuchen…";
// The & stands before the letter meant, wherever that is in the word. The five edit commands from
// here on use C, S, O, N and A; a new one needs a letter of its own, as Qt only moves between
// entries that share one.
inline constexpr std::string_view UiUndoItem = "Rü&ckgängig";
inline constexpr std::string_view UiCutItem = "Aus&schneiden";
inline constexpr std::string_view UiCopyItem = "K&opieren";
inline constexpr std::string_view UiPasteItem = "Ei&nfügen";
inline constexpr std::string_view UiSelectAllItem = "&Alles auswählen";
inline constexpr std::string_view UiVarValuesItem = "&Variablenwerte...";
inline constexpr std::string_view UiCurveAnalysisItem = "&Kurvendiskussion...";
inline constexpr std::string_view UiOneLineItem = "&Einzeilig";
inline constexpr std::string_view UiOneLineAlready =
    "Das Fenster ist schon einzeilig; ziehen Sie es höher, um mehrere Zeilen einzugeben.";
inline constexpr std::string_view UiOneLineTip = "Das Fenster auf eine Eingabezeile verkleinern";
// By desktop convention the dots announce a window that opens first; a command that acts at once,
// such as the copying below, has none.
inline constexpr std::string_view UiReceiptItem = "&Rechenweg...";
inline constexpr std::string_view UiCopyCommandItem = "Als &Befehlszeile kopieren";
inline constexpr std::string_view UiGraphItem = "&Graph...";
inline constexpr std::string_view UiHelpItem = "&Hilfe";
inline constexpr std::string_view UiInfoItem = "&Info...";

// --- the graph window ---
inline constexpr std::string_view UiGraphTitle = "Graph";
inline constexpr std::string_view UiGraphHome = "Ausgangsansicht";
// The key is part of the text: Pos1 is Home on a German keyboard. If the key changes, this tooltip
// and UiGraphViewTip have to follow.
inline constexpr std::string_view UiGraphHomeTip = "Ersten Ausschnitt zeigen (Pos1)";
inline constexpr std::string_view UiGraphZoomIn = "+";
inline constexpr std::string_view UiGraphZoomInTip = "Vergrößern (+)";
// The mathematical minus sign, not the hyphen of the tooltip below, which names the key. A
// comparison with "-" fails, and the sign takes three bytes in UTF-8, so size() is 3.
inline constexpr std::string_view UiGraphZoomOut = "−";
inline constexpr std::string_view UiGraphZoomOutTip = "Verkleinern (-)";
inline constexpr std::string_view UiGraphPng = "PNG...";
inline constexpr std::string_view UiGraphPngTip = "Als PNG-Bild speichern";
inline constexpr std::string_view UiGraphSvg = "SVG...";
inline constexpr std::string_view UiGraphSvgTip = "Als SVG-Grafik speichern";
inline constexpr std::string_view UiGraphArea = "Fläche...";
inline constexpr std::string_view UiGraphAreaTip = "Fläche zwischen den Kurven";
inline constexpr std::string_view UiGraphCopy = "Kopieren";
inline constexpr std::string_view UiGraphCopyTip = "Bild in die Zwischenablage kopieren";
inline constexpr std::string_view UiGraphReadOut = "Koordinaten unter dem Mauszeiger";
inline constexpr std::string_view UiGraphMessage = "Meldung";
inline constexpr std::string_view UiGraphAdded = "Weitere Kurven";
// The separator and the key are promised to the user here; a change in how the input is split must
// change this text too.
inline constexpr std::string_view UiGraphAddedHint = "Formeln, durch ; getrennt; Enter zeichnet";
// Qt uses the & of a label only if the label has a buddy widget; Alt+K then moves the focus there.
// UiGraphAdded is the same text without mark and colon.
inline constexpr std::string_view UiGraphAddedLabel = "Weitere &Kurven:";
inline constexpr std::string_view UiGraphCopied = "Kopiert: %1";
inline constexpr std::string_view UiGraphNotSaved =
    "Die Grafik konnte nicht gespeichert werden: %1";
inline constexpr std::string_view UiGraphSaveSvg = "Als SVG speichern";
inline constexpr std::string_view UiGraphSavePng = "Als PNG speichern";
// The ending agrees with the pattern in UiGraphSvgFilter, so the proposed name fits the filter;
// the same holds for the PNG pair.
inline constexpr std::string_view UiGraphSvgFile = "graph.svg";
inline constexpr std::string_view UiGraphPngFile = "graph.png";
// Qt reads the patterns from the brackets, so they must survive a change of wording; further
// patterns would be separated by blanks inside them.
inline constexpr std::string_view UiGraphSvgFilter = "SVG-Grafik (*.svg)";
inline constexpr std::string_view UiGraphPngFilter = "PNG-Bild (*.png)";

// --- the graph widget: its names and the read-out under the pointer ---
inline constexpr std::string_view UiGraphViewName = "Graph";
// The compiler joins the pieces without adding anything, so each piece but the last ends in a
// blank; without it the text would read "denersten".
inline constexpr std::string_view UiGraphViewTip =
    "Mausrad oder + und - zoomen, Ziehen oder Pfeiltasten verschieben, Pos1 zeigt den "
    "ersten Ausschnitt, Ziehen mit der rechten Maustaste oder mit Umschalt zoomt auf ein "
    "Rechteck";
// The parts must come in this order: "Nullstelle", "2" and "0" give "Nullstelle: x = 2   y = 0".
inline constexpr std::string_view UiGraphReadOutMark = "%1: x = %2   y = %3"; // kind, x, y
inline constexpr std::string_view UiGraphReadOutX = "x = %1";
inline constexpr std::string_view UiGraphReadOutXY = "x = %1   y = %2"; // y or the error text
// The parts "2" and "5" give "2; 5"; a semicolon keeps the two numbers apart even if they have
// decimal commas.
inline constexpr std::string_view UiGraphMarkCopied = "%1; %2";         // x; y of a mark

// --- the graph window's area dialog ---
inline constexpr std::string_view UiAreaTitle = "Fläche zwischen den Kurven";
inline constexpr std::string_view UiAreaXAxis = "x-Achse (0)";
inline constexpr std::string_view UiAreaOuterIntersection = "äußerster Schnittpunkt";
inline constexpr std::string_view UiAreaFirst = "Erste Kurve:";
inline constexpr std::string_view UiAreaSecond = "Zweite Kurve:";
// The label itself says what an empty field means, so it and the next one must change together
// with the treatment of empty limits.
inline constexpr std::string_view UiAreaFrom = "von (leer: Schnittpunkt):";
inline constexpr std::string_view UiAreaTo = "bis (leer: Schnittpunkt):";

// --- the curve analysis window ---
inline constexpr std::string_view UiAnalysisTitle = "Kurvendiskussion";
// First the variable, then the term: "x" and "x^2" give "Kurvendiskussion: f(x) = x^2".
inline constexpr std::string_view UiAnalysisTitleOf = "Kurvendiskussion: f(%1) = %2";
inline constexpr std::string_view UiAnalysisFrom = "von";
inline constexpr std::string_view UiAnalysisTo = "bis";
// The shortcut letters of this group are B here and S, P and T on the save buttons below, so none
// is used twice.
inline constexpr std::string_view UiAnalysisRun = "&Berechnen";
inline constexpr std::string_view UiAnalysisReport = "Bericht";
inline constexpr std::string_view UiAnalysisStep = "Schrittweite";
inline constexpr std::string_view UiAnalysisTable = "Wertetabelle";
inline constexpr std::string_view UiAnalysisTableStep = "Wertetabelle, Schrittweite";
inline constexpr std::string_view UiAnalysisGraph = "Graph";
inline constexpr std::string_view UiAnalysisSaveReportBtn = "Bericht &speichern...";
inline constexpr std::string_view UiAnalysisSavePdfBtn = "Als &PDF exportieren...";
inline constexpr std::string_view UiAnalysisSaveTableBtn = "&Tabelle als CSV...";
inline constexpr std::string_view UiAnalysisClose = "Schließen";
// The quoted words are the labels UiAnalysisFrom and UiAnalysisTo; if those are renamed, this
// message has to follow. It speaks of equal limits only, not of their order.
inline constexpr std::string_view UiAnalysisSameBounds =
    "\"von\" und \"bis\" müssen verschieden sein!";
// The heading follows the variable: "t" gives "f(t)".
inline constexpr std::string_view UiAnalysisValueColumn = "f(%1)";
inline constexpr std::string_view UiAnalysisSaveReport = "Bericht speichern";
inline constexpr std::string_view UiAnalysisReportFile = "kurvendiskussion.txt";
inline constexpr std::string_view UiAnalysisReportFilter = "Text (*.txt)";
inline constexpr std::string_view UiAnalysisSavePdf = "Als PDF exportieren";
inline constexpr std::string_view UiAnalysisPdfFile = "kurvendiskussion.pdf";
inline constexpr std::string_view UiAnalysisPdfFilter = "PDF (*.pdf)";
inline constexpr std::string_view UiAnalysisSaveTable = "Tabelle als CSV speichern";
inline constexpr std::string_view UiAnalysisTableFile = "wertetabelle.csv";
inline constexpr std::string_view UiAnalysisTableFilter = "CSV (*.csv)";

// --- the variable values dialog ---
inline constexpr std::string_view UiVarDlgTitle = "Variablenwerte";
// Not shown in the dialog: it is the grid's accessible name, as the grid has no label.
inline constexpr std::string_view UiVarDlgGrid = "Variablen und Werte";
// The two headings are set in this order, and the dialog relies on it: column 0 is checked as a
// name, column 1 as a value.
inline constexpr std::string_view UiVarDlgNameColumn = "Var.";
inline constexpr std::string_view UiVarDlgValueColumn = "Werte";
// Einfg and Entf are Insert and Delete on a German keyboard; TVarValuesDlg::eventFilter handles
// them. The \n puts each key on its own line.
inline constexpr std::string_view UiVarDlgGridTip =
    "Einfg: Hinzufügen einer neuen Variablen\nEntf: Entfernen der ausgewählten Variablen";
inline constexpr std::string_view UiOk = "OK";
inline constexpr std::string_view UiCancel = "Abbrechen";
inline constexpr std::string_view UiHelpBtn = "&Hilfe";
inline constexpr std::string_view UiVarDlgStandard = "Standard";
// Both the label above the list and the list's accessible name. An & added here would end up in
// the latter, as only MakeButton takes it out.
inline constexpr std::string_view UiVarDlgFunctions = "Funktionen";
// By this rule a function of two arguments is entered as f(x;y) = x+y. The quotes are escaped
// because they belong to the text.
inline constexpr std::string_view UiVarDlgFunctionsTip =
    "f(x) = Term; Argumente durch \";\" getrennt\nEinfg: Hinzufügen einer neuen Funktion\n"
    "Entf: Entfernen der ausgewählten Funktion";
// L does not clash with the H of UiHelpBtn, the other shortcut letter among the dialog's buttons.
inline constexpr std::string_view UiVarDlgDelete = "&Löschen";

// --- the history search, help, receipt and progress windows ---
inline constexpr std::string_view UiSearchTitle = "Historie durchsuchen";
// The label with shortcut mark and colon; the next text is the bare word, for places where neither
// belongs.
inline constexpr std::string_view UiSearchLabel = "&Suchen:";
inline constexpr std::string_view UiSearchEdit = "Suchen";
inline constexpr std::string_view UiSearchMatches = "Treffer";
inline constexpr std::string_view UiHelpTitle = "Hilfe";
inline constexpr std::string_view UiHelpText = "Hilfetext";
inline constexpr std::string_view UiReceiptTitle = "Rechenweg";
inline constexpr std::string_view UiClose = "Schließen";
inline constexpr std::string_view UiCalculating = "Berechnung läuft …";
// TStepper gives these two to its arrow buttons as accessible names; the buttons show only arrows,
// so a screen reader has nothing else to read out.
inline constexpr std::string_view UiPreviousPage = "Vorige Seite";
inline constexpr std::string_view UiNextPage = "Nächste Seite";

// --- the about box ---
inline constexpr std::string_view UiAboutTitle = "Infos";
inline constexpr std::string_view UiAboutUrl = "URL : ";
inline constexpr std::string_view UiAboutMail = "Mail : ";
inline constexpr std::string_view UiAboutIcon = "Programmsymbol";
inline constexpr std::string_view UiAboutPages = "Seite wählen";
// The (1) is fixed text, not a placeholder: "2.0" and "64" give "Version 2.0 (1) 64-Bit".
inline constexpr std::string_view UiAboutVersion = "Version %1 (1) %2-Bit";
inline constexpr std::string_view UiAboutMailSubject = "%1: Version %2";
inline constexpr std::string_view UiAboutSystem = "Systeminformationen";
inline constexpr std::string_view UiAboutLoad = "Belegt:";
inline constexpr std::string_view UiAboutLoadGauge = "Belegter Speicher";
inline constexpr std::string_view UiAboutFree = "Frei:";
inline constexpr std::string_view UiAboutTotal = "Gesamt:";
inline constexpr std::string_view UiAboutCpu = "Prozessor:";
inline constexpr std::string_view UiAboutClock = "Takt:";
inline constexpr std::string_view UiAboutCores = "Kerne:";
inline constexpr std::string_view UiAboutQt = "Qt:";
inline constexpr std::string_view UiAboutMegabytes = "%1 MB";
inline constexpr std::string_view UiAboutGigabytes = "%1 GB";
// Only the first % starts a placeholder; the last one has no digit after it and is the percent
// sign itself, as in "40 %".
inline constexpr std::string_view UiAboutPercent = "%1 %";
inline constexpr std::string_view UiAboutMegahertz = "%1 MHz";
inline constexpr std::string_view UiNotAvailable = "nicht verfügbar";
// The address stands on a line of its own, so that it can be read whole and typed elsewhere.
inline constexpr std::string_view UiNoBrowser =
    "Es ist kein Webbrowser eingerichtet, der diese Adresse öffnen kann:\n%1";
inline constexpr std::string_view UiNoMailProgram =
    "Es ist kein E-Mail-Programm eingerichtet, das diese Adresse öffnen kann:\n%1";

} // namespace kalmor
