#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IDrawRecorder.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/recorder/model/Document.h"

#include <vector>

namespace Korvalune::Graphics {

/// Resources by the index that commands name them with. An entry may be null.
template <typename T>
using ResourceList = std::vector<IPtr<T>>;

/// The contents of the library's own draw data. Only its draw data answers this id, which hosts never see, so a
/// host's object that answers `IDrawData` is never taken for one.
class IDrawDataPrivate : public IDrawData {
public:
    static constexpr UidBytes iid{0x5A0C7E31, 0x92B44D08, 0xA6E1F35C, 0x0B7D29E4};

    /// The document may be null.
    virtual const IPtr<Recorder::Document>& getDocument() = 0;
    /// Shares the document; null leaves the draw data without one.
    virtual void setDocument(const IPtr<Recorder::Document>& document) = 0;
    virtual const ResourceList<IBitmap>& getBitmaps() = 0;
    virtual const ResourceList<IFontFace>& getFonts() = 0;
    virtual const ResourceList<IGraphicsPath>& getPaths() = 0;
    virtual const ResourceList<IGradient>& getGradients() = 0;
    /// Each replaces the list, leaving `list` empty.
    virtual void setBitmaps(ResourceList<IBitmap>& list) = 0;
    virtual void setFonts(ResourceList<IFontFace>& list) = 0;
    virtual void setPaths(ResourceList<IGraphicsPath>& list) = 0;
    virtual void setGradients(ResourceList<IGradient>& list) = 0;
    virtual void setBounds(const VRect<double>& bounds) = 0;
};

/// A new empty draw data: no document, no resources, bounds all 0. Without a document it has no commands and size 0.
IPtr<IDrawDataPrivate> createDrawData();

} // namespace Korvalune::Graphics
