/*
 * While enabled, draws lineCount lines from the object's origin to a circle of the given radius in
 * its local XY plane, through a callback registered with PostRender. onEnable stores the
 * registration id that onDisable hands back, and each draw first makes sure the shared material
 * exists.
 */
#include "rendering/NewBehaviourScript.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/hide_flags.hpp"
#include "platform/render/immediate_drawing.hpp"
#include "platform/render/material.hpp"
#include "platform/render/post_render.hpp"

namespace arbook {

using namespace engine;

std::shared_ptr<Material> NewBehaviourScript::lineMaterial;

void NewBehaviourScript::CreateLineMaterial() {
    if (lineMaterial) return;
    // Unlit with vertex colours; the fallback stands in on a build without it.
    Shader shader = Shader::find("Hidden/Internal-Colored").value_or(Shader::fallback());
    lineMaterial = std::make_shared<Material>(shader);
    setHideFlags(*lineMaterial, HideFlags::HideAndDontSave);
    // Alpha blending, both faces, no depth writes.
    lineMaterial->setInt("_SrcBlend", 5);
    lineMaterial->setInt("_DstBlend", 10);
    lineMaterial->setInt("_Cull", 0);
    lineMaterial->setInt("_ZWrite", 0);
}

void NewBehaviourScript::OnRenderObject() {
    // Tested again on each draw because lineCount is public and can change after onEnable has
    // checked it.
    if (lineCount > maxLineCount) return;
    CreateLineMaterial();
    GL::setPass(lineMaterial, 0);
    GL::pushMatrix();
    GL::multMatrix(transform().localToWorldMatrix());
    GL::begin(GL::Lines);
    for (int i = 0; i < lineCount; ++i) {
        // A count of zero or less never enters the loop, so this cannot divide by zero. With 100
        // lines, i = 25 gives a = 0.25, a quarter turn: the line ends at about (0, radius),
        // coloured (0.25, 0.75, 0). The last a is 0.99, so no line repeats the first.
        const float a = static_cast<float>(i) / static_cast<float>(lineCount);
        const float angle = a * 3.1415927f * 2.0f;
        GL::color(Color(a, 1.0f - a, 0.0f, 0.8f));
        GL::vertex3(0.0f, 0.0f, 0.0f);
        GL::vertex3(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
    }
    GL::end();
    GL::popMatrix();
}

void NewBehaviourScript::onEnable() {
    // Throws before the registration below, so an oversized fan gets no callback.
    if (lineCount > maxLineCount)
        throw std::length_error("lineCount " + std::to_string(lineCount) + " is over the limit of " +
                                std::to_string(maxLineCount) + "; the fan is not drawn");
    postRenderId_ = PostRender::current().add(*this, [this](Camera&) { OnRenderObject(); });
}

void NewBehaviourScript::onDisable() {
    if (PostRender* postRender = PostRender::find()) postRender->remove(postRenderId_);
    postRenderId_ = 0;
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::NewBehaviourScript) {
    using arbook::NewBehaviourScript;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("lineCount", &NewBehaviourScript::lineCount)
        .atMost(arbook::NewBehaviourScript::maxLineCount)
        .field("radius", &NewBehaviourScript::radius)
        .method("OnRenderObject", &NewBehaviourScript::OnRenderObject);
}
