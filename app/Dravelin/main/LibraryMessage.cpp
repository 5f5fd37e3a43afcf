#include "LibraryMessage.h"

namespace Dravelin::ViewModel {

QVariantList LibraryMessage::buttonList() const
{
    QVariantList list;
    for (const LibraryMessageButton& button : buttons)
        list.append(QVariant::fromValue(button));
    return list;
}

} // namespace Dravelin::ViewModel
