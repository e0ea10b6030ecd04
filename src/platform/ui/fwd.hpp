#pragma once
// The names of the ui module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.
#include <cstdint>

namespace arbook::engine {

class BeginDragHandler;
class Button;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class DragHandler;
class DrawOrderWalk;
struct DrawnGraphic;
class EndDragHandler;
class EventSystem;
class Graphic;
class HorizontalLayoutGroup;
class Image;
class InitializePotentialDragHandler;
class Joystick;
class LayoutGroup;
class PhysicsRaycaster;
class PointerClickHandler;
class PointerDownHandler;
struct PointerEventData;
class PointerUpHandler;
class RawImage;
struct RectOffset;
class RectTransform;
class ScrollHandler;
class ScrollRect;
class Scrollbar;
class Selectable;
class SlideTrack;
class Slider;
class Text;
class VerticalLayoutGroup;
enum class FillMethod;
enum class FitMode;
enum class GraphicKind : std::uint8_t;
enum class FontStyle;
enum class ImageType;
enum class MovementType;
enum class SlideDirection;
enum class TextAnchor;
enum class TextDirection;
enum class TextOverflow;

}  // namespace arbook::engine
