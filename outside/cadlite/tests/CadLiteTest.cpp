// CADLite over drawings the tests write: what model space delivers, in which coordinates, with which layer
// names, and how a drawing it cannot read is refused.

#include "CADLite.h"
#include "DxfFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Copies the library's last error text into a zeroed buffer of 400 bytes, so the returned string
// stops at the first zero byte the call leaves there.
std::string LastError()
{
    char buffer[400] = {};
    CDBGetLastErrorMsg(buffer, sizeof buffer);
    return buffer;
}

// An open drawing, closed at the end of the test.
class OpenDrawing {
public:
    // A handle below zero means the drawing was refused; the destructor ends only handles of zero
    // or more.
    explicit OpenDrawing(const std::string& path) : handle(CDBStartFileReading(path.c_str(), 0)) {}
    ~OpenDrawing()
    {
        if (handle >= 0)
            CDBEndOperation(handle);
    }

    // Walks model space in the library's order: finds the MODELSPACE block, takes its first
    // entity, then calls CDBGetNextEntity until it returns nonzero. Returns an empty list when
    // there is no first entity or its record cannot be read. The block lookup is only an EXPECT,
    // so the walk still runs after a failed lookup.
    std::vector<CadEntityRecord> Entities() const
    {
        std::vector<CadEntityRecord> records;
        std::int32_t block = -1, entity = -1;
        EXPECT_EQ(CDBBlockTableFindHandle(handle, "MODELSPACE", &block), 0);
        CadEntityRecord record;
        if (CDBFirstEntity(handle, block, &entity) != 0 || CDBGetEntity(handle, entity, &record) != 0)
            return records;
        do {
            records.push_back(record);
        } while (CDBGetNextEntity(handle, &record) == 0);
        return records;
    }

    // Stops only when a call returns -1; any other result adds the vertex it filled.
    std::vector<CadVertexRecord> Vertices(std::int32_t entityId) const
    {
        std::vector<CadVertexRecord> vertices;
        CadVertexRecord vertex;
        for (auto result = CDBGetFirstVertex(handle, entityId, &vertex); result != -1;
             result = CDBGetNextVertex(handle, &vertex))
            vertices.push_back(vertex);
        return vertices;
    }

    // A failed lookup gives "(none)", so the test compares a visible text instead of an unfilled
    // name.
    std::string Layer(std::int32_t id) const
    {
        CadLayerRecord layer;
        return CDBGetLayerTable(handle, id, &layer) == 0 ? layer.name : "(none)";
    }

    std::int32_t handle;
};

class CadLiteTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes, const std::string& name = "drawing.dxf")
    {
        return folder.Write(name, bytes);
    }
    DxfTestFolder folder;
};

// Eight entities are written and seven come back. The CIRCLE carries group 67 = 1 (paper space)
// and is dropped, and ACAD_PROXY_ENTITY comes back as kCadOther. The others keep the order they
// were written in, and CDBEntityCount for block 0 agrees with that count.
TEST_F(CadLiteTest, ModelSpaceHoldsEveryKindInFileOrderWithoutPaperSpace)
{
    std::string entities = LineEntity(0, 0, 1, 1) + G(0, "TEXT") + G(1, "label") + G(0, "CIRCLE") + G(67, "1") +
                           G(10, 5) + G(20, 5) + G(40, 1) + G(0, "ACAD_PROXY_ENTITY") + G(0, "POINT") + G(10, 2) +
                           G(20, 3) + G(0, "HATCH") + G(0, "3DFACE") + G(0, "MLINE");
    OpenDrawing drawing(Write(EntitiesDxf(entities)));
    ASSERT_GE(drawing.handle, 0) << LastError();
    std::vector<std::int16_t> kinds;
    for (const CadEntityRecord& r : drawing.Entities())
        kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<std::int16_t>{kCadLine, kCadText, kCadOther, kCadPoint, kCadHatch, kCad3dFace,
                                                 kCadMline}));
    std::int32_t count = 0;
    EXPECT_EQ(CDBEntityCount(drawing.handle, 0, &count), 0);
    EXPECT_EQ(count, 7);
}

// Start 90 and end 270 degrees arrive as π/2 and 3π/2.
TEST_F(CadLiteTest, ArcAnglesComeInRadians)
{
    OpenDrawing drawing(Write(EntitiesDxf(G(0, "ARC") + G(10, 1) + G(20, 2) + G(40, 3) + G(50, 90) + G(51, 270))));
    auto records = drawing.Entities();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].radius, 3.0);
    EXPECT_DOUBLE_EQ(records[0].startAngle, kPi / 2);
    EXPECT_DOUBLE_EQ(records[0].endAngle, 3 * kPi / 2);
}

// The POLYLINE has flags 5, and the record comes back closed. Of its three VERTEX groups, the one
// flagged 16 is left out and the one flagged 8 is kept. So two vertices remain: the first with
// bulge 0.5, the second at x = 1. The LINE after SEQEND has no vertices.
TEST_F(CadLiteTest, PolylineVerticesAreFoldedInWithoutSplineFrame)
{
    std::string polyline = G(0, "POLYLINE") + G(66, "1") + G(70, "5") + G(0, "VERTEX") + G(10, 0) + G(20, 0) +
                           G(42, 0.5) + G(0, "VERTEX") + G(10, 5) + G(20, 5) + G(70, "16") + G(0, "VERTEX") +
                           G(10, 1) + G(20, 0) + G(70, "8") + G(0, "SEQEND") + LineEntity(0, 0, 1, 0);
    OpenDrawing drawing(Write(EntitiesDxf(polyline)));
    auto records = drawing.Entities();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, kCadPolyline);
    EXPECT_EQ(records[0].closed, 1);
    EXPECT_EQ(records[1].kind, kCadLine);
    auto vertices = drawing.Vertices(records[0].entityId);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_DOUBLE_EQ(vertices[0].bulge, 0.5);
    EXPECT_DOUBLE_EQ(vertices[1].x, 1.0);
    EXPECT_EQ(drawing.Vertices(records[1].entityId).size(), 0u);
}

// POLYLINEs flagged 64 or 16 both come back as kCadOther rather than as polylines.
TEST_F(CadLiteTest, MeshesAreOtherKinds)
{
    std::string meshes = G(0, "POLYLINE") + G(70, "64") + G(0, "VERTEX") + G(10, 0) + G(20, 0) + G(0, "SEQEND") +
                         G(0, "POLYLINE") + G(70, "16") + G(0, "VERTEX") + G(10, 0) + G(20, 0) + G(0, "SEQEND");
    OpenDrawing drawing(Write(EntitiesDxf(meshes)));
    auto records = drawing.Entities();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, kCadOther);
    EXPECT_EQ(records[1].kind, kCadOther);
}

// Group 90 claims 99 vertices, but only the three 10/20 pairs count. A 42 bulge belongs to the
// vertex read before it, so the -1 lands on the second vertex, and the bulge list has one entry
// per vertex: {0, -1, 0}. The 30 value of the first vertex does not enter the x,y list.
TEST_F(CadLiteTest, LwPolylineBulgesFollowTheirVertexAndTheCountIsNotTrusted)
{
    std::string lw = G(0, "LWPOLYLINE") + G(90, "99") + G(70, "1") + G(10, 0) + G(20, 0) + G(30, 7) + G(10, 2) +
                     G(20, 0) + G(42, -1) + G(10, 2) + G(20, 3);
    OpenDrawing drawing(Write(EntitiesDxf(lw)));
    auto records = drawing.Entities();
    ASSERT_EQ(records.size(), 1u);
    const CadEntityRecord& r = records[0];
    ASSERT_EQ(r.vertexCount, 3u);
    EXPECT_EQ(r.bulgeCount, 3);
    EXPECT_EQ(r.closed, 1);
    EXPECT_EQ(std::vector<double>(r.vertices, r.vertices + 6), (std::vector<double>{0, 0, 2, 0, 2, 3}));
    EXPECT_EQ(std::vector<double>(r.bulges, r.bulges + 3), (std::vector<double>{0, -1, 0}));
}

// The first LWPOLYLINE names paper space (67) only after its vertices, one of which has "abc" for
// a number. It is still neither refused nor half kept. Only the second polyline comes back, with
// vertices {1,2,3,4} and bulges {0.5, 0}.
TEST_F(CadLiteTest, PaperSpaceLwPolylineLeavesNothingBehindEvenWithAnUnreadableVertex)
{
    std::string entities = G(0, "LWPOLYLINE") + G(10, 5) + G(20, 5) + G(10, 6) + G(20, "abc") + G(67, "1") +
                           G(0, "LWPOLYLINE") + G(10, 1) + G(20, 2) + G(42, 0.5) + G(10, 3) + G(20, 4);
    OpenDrawing drawing(Write(EntitiesDxf(entities)));
    ASSERT_GE(drawing.handle, 0) << LastError();
    auto records = drawing.Entities();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].vertexCount, 2u);
    EXPECT_EQ(std::vector<double>(records[0].vertices, records[0].vertices + 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<double>(records[0].bulges, records[0].bulges + 2), (std::vector<double>{0.5, 0}));
}

// An extrusion of (0,0,-1) mirrors x. The circle centre (3,4) becomes (-3,4). The arc from 10 to
// 80 degrees becomes π−80° to π−10°, so start and end swap sides. LWPOLYLINE x values flip sign,
// and so does the bulge (0.5 to -0.5). The ELLIPSE keeps x = 1, and its parameters 0.5..2 become
// 2π−2..2π−0.5. Every record reports an extrusion z of +1.
TEST_F(CadLiteTest, MirroredEntitiesComeInWorldCoordinates)
{
    const std::string mirrored = G(210, 0.0) + G(220, 0.0) + G(230, -1.0);
    std::string entities = G(0, "CIRCLE") + G(10, 3) + G(20, 4) + G(40, 1) + mirrored + G(0, "ARC") + G(10, 3) +
                           G(20, 4) + G(40, 1) + G(50, 10) + G(51, 80) + mirrored + G(0, "LWPOLYLINE") + G(10, 1) +
                           G(20, 2) + G(42, 0.5) + G(10, 3) + G(20, 2) + mirrored + G(0, "ELLIPSE") + G(10, 1) +
                           G(20, 1) + G(11, 2) + G(21, 0) + G(40, 0.5) + G(41, 0.5) + G(42, 2.0) + mirrored;
    OpenDrawing drawing(Write(EntitiesDxf(entities)));
    auto r = drawing.Entities();
    ASSERT_EQ(r.size(), 4u);
    for (const CadEntityRecord& record : r)
        EXPECT_EQ(record.extrusion[2], 1.0);
    EXPECT_DOUBLE_EQ(r[0].x, -3.0);
    EXPECT_DOUBLE_EQ(r[0].y, 4.0);
    EXPECT_DOUBLE_EQ(r[1].x, -3.0);
    EXPECT_NEAR(r[1].startAngle, kPi - 80 * kPi / 180, 1e-12);
    EXPECT_NEAR(r[1].endAngle, kPi - 10 * kPi / 180, 1e-12);
    EXPECT_EQ(std::vector<double>(r[2].vertices, r[2].vertices + 4), (std::vector<double>{-1, 2, -3, 2}));
    EXPECT_DOUBLE_EQ(r[2].bulges[0], -0.5);
    EXPECT_DOUBLE_EQ(r[3].x, 1.0);  // an ellipse is in world coordinates already
    EXPECT_NEAR(r[3].startParam, 2 * kPi - 2.0, 1e-12);
    EXPECT_NEAR(r[3].endParam, 2 * kPi - 0.5, 1e-12);
}

// With $ACADVER AC1021, layer names are read as UTF-8: a two-byte and a three-byte sequence each
// become one Windows-1252 byte. Without a header, bytes pass through unchanged and each \U+ escape
// becomes one byte.
TEST_F(CadLiteTest, LayerNamesComeInWindows1252)
{
    // An R2007 drawing stores UTF-8; an older one its code page's bytes and \U+ escapes for the rest.
    std::string header2007 = G(0, "SECTION") + G(2, "HEADER") + G(9, "$ACADVER") + G(1, "AC1021") + G(0, "ENDSEC");
    std::string tables = G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER") + G(0, "LAYER") +
                         G(2, "Fr\xC3\xA4se") + G(0, "ENDTAB") + G(0, "ENDSEC");
    std::string r2007 = header2007 + tables + EntitiesDxf(LineEntity(0, 0, 1, 1, "Fr\xC3\xA4se") +
                                                          LineEntity(0, 0, 2, 2, "\xE2\x82\xAC-Layer"));
    OpenDrawing newer(Write(r2007, "new.dxf"));
    auto lines = newer.Entities();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(newer.Layer(lines[0].layerId), "Fr\xE4se");
    EXPECT_EQ(newer.Layer(lines[1].layerId), "\x80-Layer");

    // R12 without a TABLES section: the layers the entities name.
    OpenDrawing older(Write(EntitiesDxf(LineEntity(0, 0, 1, 1, "Fr\xE4se") + LineEntity(0, 0, 1, 1, "\\U+00E9t\\U+20AC")),
                            "old.dxf"));
    auto oldLines = older.Entities();
    ASSERT_EQ(oldLines.size(), 2u);
    EXPECT_EQ(older.Layer(oldLines[0].layerId), "Fr\xE4se");
    EXPECT_EQ(older.Layer(oldLines[1].layerId), "\xE9t\x80");
}

// The same groups are written as text and, through BinaryDxf, as binary; coordinates, layer name,
// closed flag and bulges must match.
TEST_F(CadLiteTest, BinaryDrawingsReadLikeTheirTextForm)
{
    std::string ascii = EntitiesDxf(LineEntity(1.5, 2.5, 3.5, 4.5, "Cut") + G(0, "LWPOLYLINE") + G(90, "2") +
                                    G(70, "1") + G(10, 0) + G(20, 0) + G(42, 1) + G(10, 2) + G(20, 0));
    OpenDrawing text(Write(ascii, "text.dxf"));
    OpenDrawing binary(Write(BinaryDxf(ascii), "binary.dxf"));
    ASSERT_GE(binary.handle, 0) << LastError();
    auto a = text.Entities();
    auto b = binary.Entities();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].x, a[0].x);
    EXPECT_EQ(b[0].endY, 4.5);
    EXPECT_EQ(binary.Layer(b[0].layerId), "Cut");
    EXPECT_EQ(b[1].closed, 1);
    EXPECT_EQ(std::vector<double>(b[1].bulges, b[1].bulges + 2), (std::vector<double>{1, 0}));
}

// name becomes the test's name; textPart must occur somewhere in the error text.
struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* textPart;
};

class RefusedDrawingTest : public CadLiteTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each case must yield a negative handle and an error containing its textPart.
TEST_P(RefusedDrawingTest, IsRefusedWithThePlace)
{
    std::string path = Write(GetParam().bytes);
    EXPECT_LT(CDBStartFileReading(path.c_str(), 0), 0);
    EXPECT_NE(LastError().find(GetParam().textPart), std::string::npos) << LastError();
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, RefusedDrawingTest,
    ::testing::Values(
        RefusedCase{"Dwg", "AC1015\0\0\0binary", "DWG drawings cannot be read; save the drawing as DXF"},
        RefusedCase{"NoEof", G(0, "SECTION") + G(2, "ENTITIES") + LineEntity(0, 0, 1, 1), "ends early"},
        RefusedCase{"CutInsideAGroup", G(0, "SECTION") + G(2, "ENTITIES") + G(0, "LINE") + "10\n", "line 7"},
        RefusedCase{"TextForACoordinate", EntitiesDxf(G(0, "LINE") + G(10, "abc") + G(20, 0)),
                    "\"abc\" where the number of group 10 stands, at line 8"},
        RefusedCase{"TextForALwPolylineVertex",
                    EntitiesDxf(G(0, "LWPOLYLINE") + G(10, 1) + G(20, "abc") + G(10, 2) + G(20, 2)),
                    "\"abc\" where the number of group 20 stands, at line 10"},
        // A polyline's own groups are read before its vertices, wherever they stand.
        RefusedCase{"TextForLwPolylineFlagsAfterAnUnreadableVertex",
                    EntitiesDxf(G(0, "LWPOLYLINE") + G(10, "abc") + G(20, 0) + G(70, "x")),
                    "\"x\" where the number of group 70 stands"},
        RefusedCase{"LwPolylineWithAnUnreadableVertexEndsEarly",
                    G(0, "SECTION") + G(2, "ENTITIES") + G(0, "LWPOLYLINE") + G(10, "abc") + G(20, 0),
                    "ends early"},
        RefusedCase{"TextForAGroupCode", EntitiesDxf(G(0, "LINE") + "x\n1\n"), "line 7"},
        RefusedCase{"BinaryCutShort", BinaryDxf(EntitiesDxf(LineEntity(0, 0, 1, 1))).substr(0, 60), "byte offset"},
        RefusedCase{"Empty", "", "ends early"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file's error names the file; a null path and handles never opened (12345, -1) are
// refused with nonzero results.
TEST_F(CadLiteTest, MissingFileAndBadHandlesFail)
{
    EXPECT_LT(CDBStartFileReading((folder / "none.dxf").c_str(), 0), 0);
    EXPECT_NE(LastError().find("none.dxf"), std::string::npos);
    EXPECT_LT(CDBStartFileReading(nullptr, 0), 0);
    std::int32_t value = 0;
    CadEntityRecord record;
    EXPECT_NE(CDBBlockTableFindHandle(12345, "MODELSPACE", &value), 0);
    EXPECT_NE(CDBGetEntity(-1, 0, &record), 0);
    EXPECT_NE(CDBEndOperation(12345), 0);
}

// An empty ENTITIES section still has a MODELSPACE block, but no PAPERSPACE one. Its count is 0,
// and asking for a first entity fails and leaves an error text.
TEST_F(CadLiteTest, EmptyModelSpaceHasNoFirstEntity)
{
    OpenDrawing drawing(Write(EntitiesDxf("")));
    ASSERT_GE(drawing.handle, 0);
    std::int32_t block = -1, count = -1, entity = -1;
    EXPECT_EQ(CDBBlockTableFindHandle(drawing.handle, "MODELSPACE", &block), 0);
    EXPECT_NE(CDBBlockTableFindHandle(drawing.handle, "PAPERSPACE", &block), 0);
    EXPECT_EQ(CDBEntityCount(drawing.handle, block, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_NE(CDBFirstEntity(drawing.handle, block, &entity), 0);
    EXPECT_FALSE(LastError().empty());
}

}  // namespace
