#include "CPlotConversion.h"

#include "CHpglReader.h"

namespace {

class HpglConversionReader : public IConversionReader {
public:
    explicit HpglConversionReader(CErrorLog& log) : m_reader(&log) {}
    int Init(const char* inputPath, const char* projectPath, CContourList* list, CToolList* tools) override
    {
        return m_reader.Init(inputPath, projectPath, list, tools);
    }
    int Translate() override { return m_reader.Translate(); }

private:
    CHpglReader m_reader;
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
