#include <formats/jpegwholeimage.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include <jerror.h>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace {

// One block array as libjpeg asked for it; rows is set once the mapping exists.
struct BlockArray
{
    JDIMENSION rowCount;
    JDIMENSION blocksPerRow;
    JDIMENSION maxAccess;
    int pool;
    JBLOCKARRAY rows;
    BlockArray *next;
};

// The memory of the arrays realized together, with a header of its own.
struct Mapping
{
    Mapping *next;
    size_t size;
    int pool;
};

// Kept in the permanent pool, so a longjmp out of libjpeg loses nothing of it.
struct Store
{
    jpeg_memory_mgr *mem;
    // What libjpeg's own manager does for the methods replaced here.
    void (*realize)(j_common_ptr);
    void (*freePool)(j_common_ptr, int);
    void (*selfDestruct)(j_common_ptr);
    BlockArray *arrays;
    Mapping *mappings;
};

Store *storeOf(j_common_ptr cinfo)
{
    return static_cast<Store *>(cinfo->client_data);
}

constexpr size_t kPage = 4096;
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kAlign = 64; // blocks on cache lines, as the SIMD code likes them

size_t roundUp(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

// Zero-filled memory for size bytes (header included), or nullptr.
void *mapZeroed(size_t &size)
{
#if defined(Q_OS_LINUX)
    // Whole large pages once the slack is small against what they save; a mapping at a
    // large page's boundary, so that each can be one.
    const bool large = size >= kLargePage / 2;
    size = roundUp(size, large ? kLargePage : kPage);
    const size_t reserve = large ? size + kLargePage : size;
    void *raw =
        ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto *start = static_cast<char *>(raw);
    if (large) {
        const auto at = reinterpret_cast<std::uintptr_t>(raw);
        char *aligned = start + (roundUp(at, kLargePage) - at);
        if (aligned > start)
            ::munmap(start, size_t(aligned - start));
        const size_t tail = size_t(start + reserve - (aligned + size));
        if (tail > 0)
            ::munmap(aligned + size, tail);
        start = aligned;
#ifdef MADV_HUGEPAGE
        ::madvise(start, size, MADV_HUGEPAGE); // a wish: the system may say no
#endif
    }
    return start;
#else
    return std::calloc(1, size);
#endif
}

void unmap(Mapping *m)
{
#if defined(Q_OS_LINUX)
    ::munmap(m, m->size);
#else
    std::free(m);
#endif
}

extern "C" jvirt_barray_ptr requestBlocks(j_common_ptr cinfo, int pool, boolean, JDIMENSION width,
                                          JDIMENSION height, JDIMENSION maxAccess)
{
    Store *store = storeOf(cinfo);
    // Zeroed or not, the arrays start zero here: fresh memory is.
    auto *a = static_cast<BlockArray *>(store->mem->alloc_small(cinfo, pool, sizeof(BlockArray)));
    *a = BlockArray{height, width, maxAccess, pool, nullptr, store->arrays};
    store->arrays = a;
    return reinterpret_cast<jvirt_barray_ptr>(a);
}

// Adds n to total, or fails the decode if the sum overflows.
void addSize(j_common_ptr cinfo, size_t &total, size_t n)
{
    if (total > std::numeric_limits<size_t>::max() - n)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    total += n;
}

size_t product(j_common_ptr cinfo, size_t a, size_t b)
{
    if (b != 0 && a > std::numeric_limits<size_t>::max() / b)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 11);
    return a * b;
}

extern "C" void realizeArrays(j_common_ptr cinfo)
{
    Store *store = storeOf(cinfo);
    // Sample arrays, if any were asked for, stay with libjpeg.
    store->realize(cinfo);
    size_t size = roundUp(sizeof(Mapping), kAlign);
    int pool = JPOOL_IMAGE;
    bool any = false;
    for (BlockArray *a = store->arrays; a; a = a->next) {
        if (a->rows)
            continue;
        any = true;
        pool = qMin(pool, a->pool);
        addSize(cinfo, size, roundUp(product(cinfo, a->rowCount, sizeof(JBLOCKROW)), kAlign));
        addSize(cinfo, size,
                product(cinfo, product(cinfo, a->rowCount, a->blocksPerRow), sizeof(JBLOCK)));
        size = roundUp(size, kAlign);
    }
    if (!any)
        return;
    void *memory = mapZeroed(size);
    if (!memory)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 12);
    auto *m = static_cast<Mapping *>(memory);
    *m = Mapping{store->mappings, size, pool};
    store->mappings = m;
    char *next = static_cast<char *>(memory) + roundUp(sizeof(Mapping), kAlign);
    for (BlockArray *a = store->arrays; a; a = a->next) {
        if (a->rows)
            continue;
        a->rows = reinterpret_cast<JBLOCKARRAY>(next);
        next += roundUp(size_t(a->rowCount) * sizeof(JBLOCKROW), kAlign);
        const size_t rowBytes = size_t(a->blocksPerRow) * sizeof(JBLOCK);
        for (JDIMENSION r = 0; r < a->rowCount; ++r, next += rowBytes)
            a->rows[r] = reinterpret_cast<JBLOCKROW>(next);
        next = reinterpret_cast<char *>(roundUp(reinterpret_cast<std::uintptr_t>(next), kAlign));
    }
}

extern "C" JBLOCKARRAY accessBlocks(j_common_ptr cinfo, jvirt_barray_ptr ptr, JDIMENSION startRow,
                                    JDIMENSION rowCount, boolean)
{
    const auto *a = reinterpret_cast<const BlockArray *>(ptr);
    // The same checks as libjpeg's own: nothing outside the array, nothing unrealized.
    if (!a->rows || rowCount > a->maxAccess || startRow > a->rowCount ||
        rowCount > a->rowCount - startRow)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    return a->rows + startRow;
}

// Returns the mappings of pool (every pool when pool is negative), and forgets the arrays
// whose descriptions go with it.
void release(Store *store, int pool)
{
    for (Mapping **m = &store->mappings; *m;) {
        if (pool < 0 || (*m)->pool == pool) {
            Mapping *gone = *m;
            *m = gone->next;
            unmap(gone);
        } else {
            m = &(*m)->next;
        }
    }
    for (BlockArray **a = &store->arrays; *a;) {
        if (pool < 0 || (*a)->pool == pool)
            *a = (*a)->next;
        else
            a = &(*a)->next;
    }
}

extern "C" void freePool(j_common_ptr cinfo, int pool)
{
    Store *store = storeOf(cinfo);
    release(store, pool);
    store->freePool(cinfo, pool);
}

extern "C" void selfDestruct(j_common_ptr cinfo)
{
    Store *store = storeOf(cinfo);
    release(store, -1);
    auto *destruct = store->selfDestruct;
    cinfo->client_data = nullptr;
    destruct(cinfo); // frees the store itself
}

} // namespace

void HoldWholeImageInOneMapping(j_decompress_ptr cinfo)
{
    auto common = reinterpret_cast<j_common_ptr>(cinfo);
    jpeg_memory_mgr *mem = cinfo->mem;
    auto *store = static_cast<Store *>(mem->alloc_small(common, JPOOL_PERMANENT, sizeof(Store)));
    *store =
        Store{mem, mem->realize_virt_arrays, mem->free_pool, mem->self_destruct, nullptr, nullptr};
    cinfo->client_data = store;
    mem->request_virt_barray = requestBlocks;
    mem->realize_virt_arrays = realizeArrays;
    mem->access_virt_barray = accessBlocks;
    mem->free_pool = freePool;
    mem->self_destruct = selfDestruct;
}
