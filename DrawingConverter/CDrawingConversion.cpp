/*
 * Builds the drawing dialect of the shared contour conversion: a factory for a reader that wraps
 * CAutoCADFile, together with the failure messages, source name and language codes the pipeline
 * reports with.
 */
#include "CDrawingConversion.h"

#include "CAutoCADFile.h"
#include "CCadLiteLibrary.h"

namespace {

class DrawingConversionReader : public IConversionReader {
public:
    DrawingConversionReader(CErrorLog& log, ICadLibrary& library) : m_log(log), m_reader(&log, library) {}
    int Init(const char* inputPath, const CIniFile* project, CContourList* list, CToolList* tools) override
    {
        // Translate needs the list for RefuseNothingToDraw, so Init must run before Translate.
        m_list = list;
        return m_reader.InitWithProject(inputPath, project, list, tools);
    }
    // The reader's own result goes to RefuseNothingToDraw along with the log and the stored list.
    int Translate() override { return CContourConversion::RefuseNothingToDraw(m_log, m_list, m_reader.Translate()); }
    std::string Losses() const override { return m_reader.Losses(); }

private:
    CErrorLog& m_log;
    CAutoCADFile m_reader;
    CContourList* m_list = nullptr;
};

ConversionDialect DrawingDialect(ICadLibrary& library)
{
    ConversionDialect dialect;
    // The library is captured by reference, so it must outlive every reader this dialect makes.
    dialect.makeReader = [&library](CErrorLog& log) {
        return std::make_unique<DrawingConversionReader>(log, library);
    };
    dialect.initFailure = "Failed to initialize the DrawingConverter.";
    dialect.translateFailure = "Failed to translate the DXF File.";
    dialect.fileFailure = "Failed to translate DXF file.";
    dialect.sourceName = "TranslateDXFDWG";
    dialect.readFailureLine = 152;
    dialect.convertFailureLine = 280;
    dialect.languages = kDrawingLanguages;
    return dialect;
}

}  // namespace

CDrawingConversion::CDrawingConversion(CErrorLog& log) : CDrawingConversion(log, CCadLiteLibrary::Instance())
{
}

CDrawingConversion::CDrawingConversion(CErrorLog& log, ICadLibrary& library)
    : CContourConversion(log, DrawingDialect(library))
{
}
