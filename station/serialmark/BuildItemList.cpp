/*
 * Builds the ordered item list of an engraving run from the rows a job file has loaded. The
 * serial-number item goes in first. Each text and graphic row with a non-empty text or file is
 * then placed by InsertByPriority, so the list runs from the highest priority down.
 */
#include "BuildItemList.h"

namespace serialmark {

namespace {

// Walks past items of strictly higher priority and inserts before the first of lower or equal
// priority. For example, into priorities 5, 3, 1 a new 3 goes second, ahead of the older 3.
void InsertByPriority(CJobItemList& items, std::unique_ptr<CJobItem> item)
{
    auto position = items.begin();
    while (position != items.end() && (*position)->priority > item->priority) {
        ++position;
    }
    items.insert(position, std::move(item));
}

std::unique_ptr<CJobItem> MakeItem(int type, const ItemRecord& row)
{
    auto item = std::make_unique<CJobItem>();
    item->type = type;
    item->priority = static_cast<int>(row.priority);
    item->text = row.text;
    item->pause = row.pause;
    item->x = row.x;
    item->y = row.y;
    item->height = row.height;
    item->xRef = row.xRef;
    item->yRef = row.yRef;
    item->spindle = row.spindle;
    item->rotation = static_cast<int>(row.rotation);
    item->font = row.font;
    return item;
}

std::unique_ptr<CJobItem> MakeGraphicItem(const GraphicRecord& row)
{
    auto item = std::make_unique<CJobItem>();
    item->type = CJobItem::GraphicItem;
    item->priority = static_cast<int>(row.priority);
    item->text = row.file;
    item->pause = row.pause;
    item->x = row.x;
    item->y = row.y;
    item->height = row.height;
    item->spindle = row.spindle;
    item->rotation = static_cast<int>(row.rotation);
    return item;
}

}  // namespace

void BuildItemList(CJobDatabase& job, CJobItemList& items)
{
    items.push_front(MakeItem(CJobItem::SerialNumberItem, job.ReadSerialItem()));

    job.MoveFirstText();
    do {
        const ItemRecord row = job.ReadTextItem();
        if (!row.text.empty()) {
            InsertByPriority(items, MakeItem(CJobItem::TextItem, row));
        }
    } while (job.MoveNextText());

    job.MoveFirstGraphic();
    do {
        const GraphicRecord row = job.ReadGraphicItem();
        if (!row.file.empty()) {
            InsertByPriority(items, MakeGraphicItem(row));
        }
    } while (job.MoveNextGraphic());
}

}  // namespace serialmark
