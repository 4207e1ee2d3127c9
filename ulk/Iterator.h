#pragma once

namespace ulk {

// Access tags: const_tag walks a container read-only, non_const_tag lets
// next() hand out mutable elements (T a reference type, for example).
struct const_tag {};
struct non_const_tag {};

// Walks a sequence without telling its container type.
template <typename T>
class IIterator {
public:
    virtual ~IIterator() {}
    virtual void reset() = 0;
    // False once the end is reached, and then back at the beginning, so the
    // next loop over the same iterator starts afresh.
    virtual bool hasNext() = 0;
    // Not to be called when hasNext() is false.
    virtual T next() = 0;
};

template <typename T, typename Tag>
class IteratorType : public IIterator<T> {};

template <typename Container, typename Tag>
struct ContainerPosition;

template <typename Container>
struct ContainerPosition<Container, const_tag> {
    typedef const Container container_type;
    typedef typename Container::const_iterator iterator;

    explicit ContainerPosition(const Container& c) : container(&c), begin(c.begin()), current(begin), end(c.end()) {}

    container_type* container;  // not owned
    iterator begin, current, end;
};

template <typename Container>
struct ContainerPosition<Container, non_const_tag> {
    typedef Container container_type;
    typedef typename Container::iterator iterator;

    explicit ContainerPosition(Container& c) : container(&c), begin(c.begin()), current(begin), end(c.end()) {}

    container_type* container;  // not owned
    iterator begin, current, end;
};

template <typename Container, typename Tag = non_const_tag, typename T = typename Container::value_type,
          typename Position = ContainerPosition<Container, Tag>>
class ContainerIterator : public IteratorType<T, Tag> {
public:
    explicit ContainerIterator(typename Position::container_type& c) : pos_(c) {}

    // Takes begin and end from the container again: an iterator kept over a
    // container that was cleared and refilled walks the new contents instead
    // of positions that no longer exist.
    void reset() override {
        pos_.begin = pos_.container->begin();
        pos_.end = pos_.container->end();
        pos_.current = pos_.begin;
    }

    bool hasNext() override {
        if (pos_.current != pos_.end) return true;
        reset();
        return false;
    }

    T next() override { return *pos_.current++; }

private:
    Position pos_;
};

}  // namespace ulk
