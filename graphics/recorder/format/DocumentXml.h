#pragma once

#include "base/IBStream.h"
#include "graphics/recorder/model/Document.h"

/// Recordings as XML. Each call stands alone, so different threads may write and read at the same time. All throw
/// `std::bad_alloc` when memory runs out.
namespace Korvalune::Graphics::Recorder {

/// Answers false when the stream is null or refused a write; what it took until then stays in it.
bool writeDocument(const IPtr<IBStream>& stream, const Object& document);

/// Null unless the stream holds well-formed XML whose root is a document. Elements and attributes that mean nothing
/// are passed over, and a list that the XML lacks is null in the document.
IPtr<Document> readDocument(const IPtr<IBStream>& stream);

/// The type and every field of an object in one line, with the value texts of the XML: `DrawLine [id=0, start=1,2,
/// end=3,4]`. Empty for an object that the domain did not make.
Core::String describeObject(const Object& object);

} // namespace Korvalune::Graphics::Recorder
