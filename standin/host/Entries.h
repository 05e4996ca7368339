// The groups of entries and classes that every Host starts with. Each lies in the file of its subject.
#pragma once

namespace qz::standin {

class Host;

void ProvideRegistrationEntries(Host& host);
void ProvideStringEntries(Host& host);
void ProvideObjectEntries(Host& host);
void ProvideClassEntries(Host& host);
void ProvidePictures(Host& host);
void ProvideMovies(Host& host);
void ProvideMathematicsBuiltins(Host& host);
void ProvideNumberTextBuiltins(Host& host);
void ProvideTextBuiltins(Host& host);

}  // namespace qz::standin
