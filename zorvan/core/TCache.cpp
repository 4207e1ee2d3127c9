/*
 * Collects a pointer to each pool as its CacheInfo base is constructed, in a list built on first
 * use.
 */
#include "zorvan/core/TCache.h"

namespace zorvan {

namespace {
std::vector<CacheInfo*>& caches() {
    static std::vector<CacheInfo*> list;
    return list;
}
}  // namespace

CacheInfo::CacheInfo() { registerCache(this); }

void registerCache(CacheInfo* cache) { caches().push_back(cache); }

const std::vector<CacheInfo*>& getCaches() { return caches(); }

}  // namespace zorvan
