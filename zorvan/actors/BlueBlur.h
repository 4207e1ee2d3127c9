#pragma once
#include <memory>
#include <vector>

#include "ulk/FrameBufferObject.h"
#include "ulk/vector.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEffect.h"

namespace zorvan {

// The blue motion trail of the ships and beams, kept in a feedback buffer
// that grows about the centre and darkens each frame. One at a time.
class BlueBlur : public HavePosition<IEffect> {
public:
    typedef HavePosition<IEffect> Base;

    // The one trail, made (and registered with the Game) on first use.
    static BlueBlur* getInstance();
    static BlueBlur* peekInstance();

    // Error "BlueBlur::BlueBlur()" while another exists.
    BlueBlur();
    ~BlueBlur() override;

    // base, objects (count and ids), center (2 floats)
    void serialize(ulk::bostream& out) const override;
    // Becomes the trail once it has been read whole.
    explicit BlueBlur(ulk::bistream& in);
    void reconstructLinkage() override;

    // Only what is added during this frame's updates is drawn.
    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    float getDrawPriority() const override { return 1.1f; }

    void add(GameObject* object) { objects.push_back(object); }
    void setCenter(const ulk::vector2& c) { center = c; }

    std::shared_ptr<ulk::FrameBufferObject> target;  // made on the first draw
    std::vector<GameObject*> objects;
    ulk::vector2 center;
};

}  // namespace zorvan
