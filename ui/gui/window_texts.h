// The window's own texts: titles, labels, buttons, tooltips, file dialogs and messages of the
// graph window and the curve analysis window, each whole; a part is %1 … %9, filled by
// FillMessage (QText). Texts the core shows too are in ui/core/common/core_messages.h.
#pragma once

#include <string_view>

namespace kalmor {

// --- the graph window ---
inline constexpr std::string_view UiGraphTitle = "Graph";
inline constexpr std::string_view UiGraphHome = "Ausgangsansicht";
inline constexpr std::string_view UiGraphHomeTip = "Ersten Ausschnitt zeigen (Pos1)";
inline constexpr std::string_view UiGraphZoomIn = "+";
inline constexpr std::string_view UiGraphZoomInTip = "Vergrößern (+)";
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
inline constexpr std::string_view UiGraphAddedHint = "Formeln, durch ; getrennt; Enter zeichnet";
inline constexpr std::string_view UiGraphAddedLabel = "Weitere &Kurven:";
inline constexpr std::string_view UiGraphCopied = "Kopiert: %1";
inline constexpr std::string_view UiGraphNotSaved = "Die Grafik konnte nicht gespeichert werden: %1";
inline constexpr std::string_view UiGraphSaveSvg = "Als SVG speichern";
inline constexpr std::string_view UiGraphSavePng = "Als PNG speichern";
inline constexpr std::string_view UiGraphSvgFile = "graph.svg";
inline constexpr std::string_view UiGraphPngFile = "graph.png";
inline constexpr std::string_view UiGraphSvgFilter = "SVG-Grafik (*.svg)";
inline constexpr std::string_view UiGraphPngFilter = "PNG-Bild (*.png)";

// --- the graph window's area dialog ---
inline constexpr std::string_view UiAreaTitle = "Fläche zwischen den Kurven";
inline constexpr std::string_view UiAreaOuterIntersection = "äußerster Schnittpunkt";
inline constexpr std::string_view UiAreaFirst = "Erste Kurve:";
inline constexpr std::string_view UiAreaSecond = "Zweite Kurve:";
inline constexpr std::string_view UiAreaFrom = "von (leer: Schnittpunkt):";
inline constexpr std::string_view UiAreaTo = "bis (leer: Schnittpunkt):";

// --- the curve analysis window ---
inline constexpr std::string_view UiAnalysisTitle = "Kurvendiskussion";
inline constexpr std::string_view UiAnalysisTitleOf = "Kurvendiskussion: f(%1) = %2";
inline constexpr std::string_view UiAnalysisFrom = "von";
inline constexpr std::string_view UiAnalysisTo = "bis";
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
inline constexpr std::string_view UiAnalysisSameBounds = "\"von\" und \"bis\" müssen verschieden sein!";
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

} // namespace kalmor
