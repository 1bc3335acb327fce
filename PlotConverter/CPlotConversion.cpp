#include "CPlotConversion.h"

#include "CContourList.h"
#include "CErrorLog.h"
#include "CHpglReader.h"

namespace {

class HpglConversionReader : public IConversionReader {
public:
    explicit HpglConversionReader(CErrorLog& log) : m_log(log), m_reader(&log) {}
    int Init(const char* inputPath, const char* projectPath, CContourList* list, CToolList* tools) override
    {
        m_list = list;
        return m_reader.Init(inputPath, projectPath, list, tools);
    }
    // A plot in which nothing is drawn, whatever else it held (anomalies, pen-up moves, noise), holds no job:
    // it is read as a file that holds nothing, so that no machine is sent it.
    int Translate() override
    {
        const int result = m_reader.Translate();
        if ((result == CContourConversion::kWritten || result == CContourConversion::kWrittenWithAnomalies) &&
            m_list != nullptr && m_list->Count() == 0) {
            m_log.Log("The file holds nothing to draw.", CContourConversion::kInputUnreadable, 2, "", 0);
            return CContourConversion::kInputUnreadable;
        }
        return result;
    }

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
    return dialect;
}

}  // namespace

CPlotConversion::CPlotConversion(CErrorLog& log) : CContourConversion(log, PlotDialect())
{
}
