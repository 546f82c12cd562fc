#pragma once

#include <atomic>
#include <mutex>

// The one shared instance of a class: made on first use, kept until the
// program ends (nothing here deletes it), and a seam for tests to put their
// own instance in front of it. A class derives from SingleInstance<itself>
// and defines its accessor as
//
//     Foo *Foo::getInstance() { return sharedInstance([] { return new Foo; }); }
//
// The pointers are atomic, so a reader on another thread never sees a half
// made instance; only the first use takes the lock.
template <typename T>
class SingleInstance
{
public:
    // While set, the accessor answers this instance; nullptr brings the shared one back.
    static void setInstanceForTest(T *instance)
    {
        sTestInstance.store(instance, std::memory_order_release);
    }

protected:
    // create() runs at most once, under the lock, unless it answers null, in
    // which case the next call tries again.
    template <typename Create>
    static T *sharedInstance(Create &&create)
    {
        if (T *test = sTestInstance.load(std::memory_order_acquire))
            return test;
        if (T *made = sInstance.load(std::memory_order_acquire))
            return made;
        std::lock_guard<std::mutex> lock(sMutex);
        T *made = sInstance.load(std::memory_order_relaxed);
        if (!made) {
            made = create();
            sInstance.store(made, std::memory_order_release);
        }
        return made;
    }

private:
    static inline std::atomic<T *> sTestInstance{nullptr};
    static inline std::atomic<T *> sInstance{nullptr};
    static inline std::mutex sMutex;
};
