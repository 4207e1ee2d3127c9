#pragma once
#include <cstddef>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zorvan/core/Object.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

// Base of every pool: registers itself in the program-wide list of caches
// when it is made, so the match can list the pools in its debug text.
class CacheInfo {
public:
    CacheInfo();
    // Stays in the list: pools live until the program ends.
    virtual ~CacheInfo() {}
    virtual std::string getStatusText() const = 0;
};

void registerCache(CacheInfo* cache);
// In the order of the pools' first use.
const std::vector<CacheInfo*>& getCaches();

// The program-wide pool of one class of short-lived objects. It keeps every
// object it ever allocated and hands out the most recently released storage
// first, with the constructor freshly run (a new id, a new group).
//
// A pooled class overrides release() as
//     void release() override { TCache<T>::getInstance().recycle(this); }
template <typename T>
class TCache : public CacheInfo {
public:
    static TCache& getInstance() {
        static TCache instance;
        return instance;
    }

    // T's default constructor, or T's stream constructor with create(in).
    // A constructor that throws on reused storage leaves it on the free list.
    template <typename... Args>
    T* create(Args&&... args) {
        if (freeList_.empty()) {
            void* storage = allocate();
            T* object;
            try {
                object = new (storage) T(std::forward<Args>(args)...);
            } catch (...) {
                deallocate(storage);
                throw;
            }
            objects_.push_back(object);
            return object;
        }
        T* object = new (freeList_.back()) T(std::forward<Args>(args)...);
        freeList_.pop_back();
        return object;
    }

    // Runs the destructor in place and keeps the storage for reuse.
    void recycle(T* object) {
        object->~T();
        freeList_.push_back(object);
    }

    // "%s : %d\n": the registered class name and every object ever allocated.
    std::string getStatusText() const override {
        return formatText("%s : %d\n", getTypeName(typeid(T)).c_str(), static_cast<int>(objects_.size()));
    }

    size_t getObjectCount() const { return objects_.size(); }
    size_t getFreeCount() const { return freeList_.size(); }
    const std::vector<T*>& getObjects() const { return objects_; }
    const std::vector<T*>& getFreeList() const { return freeList_; }

    ~TCache() override {
        const std::unordered_set<T*> released(freeList_.begin(), freeList_.end());
        for (T* object : objects_) {
            if (!released.count(object)) object->~T();
            deallocate(object);
        }
    }

private:
    TCache() {}
    TCache(const TCache&) = delete;
    TCache& operator=(const TCache&) = delete;

    static void* allocate() { return ::operator new(sizeof(T), std::align_val_t(alignof(T))); }
    static void deallocate(void* storage) { ::operator delete(storage, std::align_val_t(alignof(T))); }

    std::vector<T*> objects_;   // allocation order; the pool owns the storage
    std::vector<T*> freeList_;  // destroyed, most recently released last
};

}  // namespace zorvan
