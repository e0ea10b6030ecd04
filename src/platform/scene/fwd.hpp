#pragma once
// The names of the scene module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class Addressables;
class Asset;
struct AssetLoadContext;
struct AssetReference;
struct BuildEntry;
class BuildList;
class CallbackOperation;
struct CheckedScene;
struct ComponentDesc;
struct ContentCheckContext;
struct ContentLimits;
struct ContentProblem;
class ContentReader;
struct ContentReport;
class DataAsset;
struct EventDesc;
struct FieldDesc;
struct FieldShape;
class InstantiateOperation;
struct ObjectDesc;
class PreparedScene;
class PreparedSceneFile;
class SceneAutoLoader;
class SceneDescription;
class SceneLoadOperation;
class SceneManager;
class SceneUnloadOperation;
class Template;
struct ValueDesc;
struct WireDesc;
enum class LoadSceneMode;
enum class ShapeKind;

}  // namespace arbook::engine
