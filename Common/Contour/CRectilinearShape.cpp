/*
 * Sizes both cell buffers to width × height on construction and deep-copies whole grids, turning
 * an allocation failure into a runtime error.
 */
#include "CRectilinearShape.h"

#include <new>
#include <stdexcept>

CRectilinearShape::CRectilinearShape(int width, int height)
    : width(width), height(height),
      cells(static_cast<std::size_t>(width) * height), markedCells(static_cast<std::size_t>(width) * height)
{
}

std::unique_ptr<CRectilinearShape> CRectilinearShape::Clone() const
{
    try {
        return std::make_unique<CRectilinearShape>(*this);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Not enough memory");
    }
}
