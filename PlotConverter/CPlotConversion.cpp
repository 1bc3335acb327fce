/*
 * Plugs the HPGL reader into the shared contour conversion pipeline: PlotDialect fills a
 * ConversionDialect with a factory for the reader adapter, its failure messages, source name,
 * language codes and project keys, and the constructor hands it to CContourConversion. The adapter
 * forwards Init, Translate and Losses to one CHpglReader, keeping the contour list from Init so
 * that Translate can run the reader's result through RefuseNothingToDraw.
 */
#include "CPlotConversion.h"

#include "CContourList.h"
#include "CErrorLog.h"
#include "CHpglReader.h"

namespace {

class HpglConversionReader : public IConversionReader {
public:
    // The reader is given the same log, so its anomaly reports land there.
    explicit HpglConversionReader(CErrorLog& log) : m_log(log), m_reader(&log) {}
    int Init(const char* inputPath, const CIniFile* project, CContourList* list, CToolList* tools) override
    {
        // Kept for Translate, so Init must run before Translate.
        m_list = list;
        return m_reader.InitWithProject(inputPath, project, list, tools);
    }
    int Translate() override { return CContourConversion::RefuseNothingToDraw(m_log, m_list, m_reader.Translate()); }
    std::string Losses() const override { return m_reader.Losses(); }

private:
    CErrorLog& m_log;
    CHpglReader m_reader;
    CContourList* m_list = nullptr;
};

ConversionDialect PlotDialect()
{
    ConversionDialect dialect;
    dialect.makeReader = [](CErrorLog& log) { return std::make_unique<HpglConversionReader>(log); };
    dialect.initFailure = "Failed to initialize the PlotConverter.";
    dialect.fileFailure = "Failed to translate HPGL file.";
    dialect.sourceName = "TranslateHPGL";
    dialect.readFailureLine = 151;
    dialect.convertFailureLine = 279;
    dialect.languages = kPlotLanguages;
    dialect.streamsContours = true;
    dialect.readerNumbers = {{"HPGL", "XYResolution"}, {"HPGL", "ZResolution"}, {"HPGL", "Pen1"}, {"HPGL", "Pen2"},
                             {"HPGL", "Pen3"},         {"HPGL", "Pen4"},        {"HPGL", "Pen5"}, {"HPGL", "Pen6"},
                             {"HPGL", "Pen7"},         {"HPGL", "Pen8"}};
    return dialect;
}

}  // namespace

CPlotConversion::CPlotConversion(CErrorLog& log) : CContourConversion(log, PlotDialect())
{
}
