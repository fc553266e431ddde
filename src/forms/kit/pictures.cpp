#include "forms/kit/pictures.h"

#include <QtGlobal>

// Outside any namespace: the macro declares the resource's own function where it stands.
static void initPicturesResource()
{
    // The pictures live in a static library: nothing registers them until this runs.
    Q_INIT_RESOURCE(pictures);
}

void Pictures::init()
{
    initPicturesResource();
}
