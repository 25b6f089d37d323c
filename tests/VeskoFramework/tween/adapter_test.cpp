// Material colour operations, the graphic and text adapters (lookup order, warnings, neutral
// results) and the painting of colour and alpha records through them.
#include "TweenFixture.h"
#include "VeskoFramework/Scripts/tween/ElementoGrafico.h"
#include "VeskoFramework/Scripts/tween/Scritta.h"
#include "VeskoFramework/Scripts/tween/VeskoFrameworkTween.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace {

using VF = VeskoFrameworkTween;

const dx::Color kRosso{1, 0, 0, 1};
const dx::Color kBlu{0, 0, 1, 1};

// The list moves into the renderer's shared slots with no copy here, so a test can compare a slot
// with the material it passed in and see whether a later write replaced it.
dx::MeshRenderer* ConMateriali(dx::SceneObject* o, std::vector<dx::MaterialPtr> m) {
    auto* r = o->AddComponent<dx::MeshRenderer>();
    r->SetSharedMaterials(std::move(m));
    return r;
}

// The checks need no engine, since they act on a bare material. The order matters: the log must
// still be empty after the block of silent cases, before the unknown name adds its warning.
TEST(MaterialiTween, ColourAndAlphaByCommonNameOrByProperty) {
    dx::LogCapture log;
    auto m = dx::Material::Create("Dexilo/Skin");
    VF::SetColore(m.get(), {0.2f, 0.4f, 0.6f, 0.8f});
    EXPECT_EQ(m->GetColor("_Color"), dx::Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(VF::GetColore(m.get()), dx::Color(0.2f, 0.4f, 0.6f, 0.8f));
    // The rgb part must survive: (0.2, 0.4, 0.6, 0.8) becomes (0.2, 0.4, 0.6, 0.5).
    VF::SetAlpha(m.get(), 0.5f);
    EXPECT_EQ(m->GetColor("_Color"), dx::Color(0.2f, 0.4f, 0.6f, 0.5f));

    // By name: a colour keeps its rgb, a range takes the value; absent names change nothing.
    VF::SetAlpha(m.get(), 0.25f, "_EmissionColor");
    EXPECT_FLOAT_EQ(m->GetColor("_EmissionColor").a, 0.25f);
    VF::SetAlpha(m.get(), 0.5f, "_Glossiness");
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.5f);
    EXPECT_FLOAT_EQ(VF::GetAlpha(m.get(), "_Glossiness"), 0.5f);
    EXPECT_FLOAT_EQ(VF::GetAlpha(m.get(), "_MainTex"), 1);  // a texture carries no alpha
    VF::SetColore(m.get(), kRosso, "_BaseColor");
    // White is the answer for a colour property the material lacks, so the red written just before
    // went nowhere.
    EXPECT_EQ(VF::GetColore(m.get(), "_BaseColor"), dx::Color::white());
    // Covers the silent cases above: reading the alpha of a texture property, and writing or
    // reading a colour under an absent name, give neutral results without a warning.
    EXPECT_TRUE(log.lines().empty());

    EXPECT_FLOAT_EQ(VF::GetAlpha(m.get(), "_Nope"), 1);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "GetAlpha: Non trovo proprietà sul material: _Nope"));
    log.Clear();
    // A null material also reads as 1. The log was cleared, so exactly one line is expected, and
    // its text ends without a property name because none was asked for.
    EXPECT_FLOAT_EQ(VF::GetAlpha(static_cast<const dx::Material*>(nullptr)), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "GetAlpha: Non trovo proprietà sul material");
    // The overload for plain colours returns the changed colour; kRosso is const and stays opaque.
    EXPECT_EQ(VF::SetAlpha(kRosso, 0.3f), dx::Color(1, 0, 0, 0.3f));
}

struct AdapterTest : TweenFixture {};

// An adapter settles on one kind of component even when the object carries several, and leaves the
// other pointers null. Painting relies on this, so that one object is not painted twice.
TEST_F(AdapterTest, LookupKeepsOneKindInOrderAndCountsMaterials) {
    auto* o = Oggetto();
    o->AddComponent<dx::SpriteRenderer>();
    ConMateriali(o, {dx::Material::Create("Dexilo/Skin"), dx::Material::Create("Dexilo/Skin")});
    ElementoGrafico e(o);
    EXPECT_NE(e.componenti.sprite, nullptr);
    EXPECT_EQ(e.componenti.renderer, nullptr);
    // The sprite counts as one material, although the mesh renderer beside it holds two.
    EXPECT_EQ(e.numeroMaterialiApplicati(), 1);

    auto* g = Oggetto("Gruppo");
    g->AddComponent<dx::Graphic>();
    g->AddComponent<dx::CanvasGroup>();
    // The group wins although it was added after the graphic, so the adapter's own lookup order
    // decides and not the order of the components.
    ElementoGrafico f(g);
    EXPECT_NE(f.componenti.gruppoFade, nullptr);
    EXPECT_EQ(f.componenti.graphic, nullptr);

    auto* tre = Oggetto("Tre");
    auto* r = ConMateriali(tre, {dx::Material::Create("Dexilo/Skin"), dx::Material::Create("Dexilo/Toon"),
                                 dx::Material::Create("Dexilo/UnlitColor")});
    // Built from the component itself, the adapter still finds its owner, and the colour and alpha
    // lists hold one entry for each of the three materials.
    ElementoGrafico er(r);
    EXPECT_EQ(er.numeroMaterialiApplicati(), 3);
    EXPECT_EQ(er.GetColori().size(), 3u);
    EXPECT_EQ(er.GetAlphas().size(), 3u);
    EXPECT_TRUE(er.IsRenderer());
    EXPECT_EQ(er.oggettoScena.get(), tre);
}

TEST_F(AdapterTest, NothingFoundWarnsUnlessSuppressedAndGivesNeutralValues) {
    auto* vuoto = Oggetto("Vuoto");
    // The second argument silences the warning but changes nothing else: the adapter is still
    // empty and says so.
    ElementoGrafico zitto(vuoto, true);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(zitto.HasOggetto());
    EXPECT_FALSE(zitto.IsInizializzata());

    ElementoGrafico e(vuoto);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning,
                             "ELEMENTO GRAFICO: Non trovo un elemento grafico sull'oggetto! Vuoto"));
    // The two getters have different neutral values: the single colour is white, while the list
    // holds one clear entry. Code that mixes them must not expect the same alpha from both.
    EXPECT_EQ(e.colore(), dx::Color::white());
    EXPECT_EQ(e.GetColori(), std::vector<dx::Color>{dx::Color::clear()});
    e.SetAlpha(0.1f);  // does nothing
    EXPECT_FLOAT_EQ(e.alfa(), 1);
}

// A canvas group has an alpha but no colour of its own, so the adapter supplies white for the rgb
// part. Of the colour (0.1, 0.2, 0.3, 0.7) written below, just the 0.7 is kept.
TEST_F(AdapterTest, GroupFadeReportsWhiteWithItsAlphaAndTakesOnlyAlpha) {
    auto* o = Oggetto();
    auto* gruppo = o->AddComponent<dx::CanvasGroup>();
    gruppo->SetAlpha(0.4f);
    ElementoGrafico e(gruppo);
    EXPECT_EQ(e.colore(), dx::Color(1, 1, 1, 0.4f));
    e.SetColore({0.1f, 0.2f, 0.3f, 0.7f});
    EXPECT_FLOAT_EQ(gruppo->alpha(), 0.7f);
    EXPECT_EQ(e.colore(), dx::Color(1, 1, 1, 0.7f));
}

TEST_F(AdapterTest, RendererWritesOwnCopiesAndReadsSharedOnes) {
    auto* o = Oggetto();
    auto asset = dx::Material::Create("Dexilo/UnlitColor");
    auto* r = ConMateriali(o, {asset});
    ElementoGrafico e(r);
    EXPECT_EQ(e.GetColori()[0], dx::Color::white());
    // Compares pointers: the slot must still hold the very asset that was put in.
    EXPECT_EQ(r->sharedMaterials()[0], asset);  // reading made no copy
    // By default the write goes to the renderer's own copy, which takes the slot; the asset on the
    // next line stays white.
    e.SetColore(kRosso);
    EXPECT_EQ(asset->color(), dx::Color::white());
    EXPECT_EQ(r->sharedMaterials()[0]->color(), kRosso);
    // The slot already holds the copy made by the red write, so blue lands on that copy.
    e.SetColore(kBlu, false);  // the renderer's current materials, as they stand
    EXPECT_EQ(r->sharedMaterials()[0]->color(), kBlu);
}

// Writing and reading are not symmetrical: a write reaches both text components, while a read
// takes the label's text in preference to the mesh's.
TEST_F(AdapterTest, ScrittaWritesEveryTextAndReadsTheLabelFirst) {
    auto* o = Oggetto();
    auto* label = o->AddComponent<dx::Text>();
    auto* mesh = o->AddComponent<dx::TextMesh>();
    label->SetText("label");
    mesh->SetText("mesh");
    Scritta s(o);
    EXPECT_EQ(s.GetText(), "label");
    s.SetText("Ciao");
    EXPECT_EQ(label->text(), "Ciao");
    EXPECT_EQ(mesh->text(), "Ciao");
    s.SetSize(40);
    EXPECT_FLOAT_EQ(label->fontSize(), 40);
    EXPECT_EQ(mesh->fontSize(), 40);
    EXPECT_EQ(Scritta(mesh).text(), "Ciao");

    auto* vuoto = Oggetto("Vuoto");
    Scritta n(vuoto);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "SCRITTA: Non trovo una scritta sull'oggetto!"));
    EXPECT_FALSE(n.HasOggetto());
    EXPECT_EQ(n.GetText(), "");
    // Writing without a target must simply return; getting past this line is the check.
    n.SetText("x");
}

TEST_F(AdapterTest, ObjectColourPicksTheGraphicOverTheRenderer) {
    auto* o = Oggetto();
    auto* g = o->AddComponent<dx::Graphic>();
    auto asset = dx::Material::Create("Dexilo/UnlitColor");
    auto* r = ConMateriali(o, {asset});
    auto t = VeskoTween::Colore(o, kRosso, 0.5f);
    ASSERT_NE(t->elementoGrafico, nullptr);
    EXPECT_FALSE(t->elementoGrafico->IsRenderer());
    // Two frames of 0.25 s make up the full 0.5 s, so the graphic must show the exact target
    // colour.
    Passo(2);
    EXPECT_EQ(g->color(), kRosso);
    EXPECT_EQ(r->sharedMaterials()[0]->color(), dx::Color::white());
}

// Each material is blended from its own start. After two steps of 0.25 s in a 1 s record, progress
// is 0.5: blue to red gives (0.5, 0, 0.5) and black to red gives (0.5, 0, 0). The callback has
// room for one colour and follows the first material.
TEST_F(AdapterTest, RendererColourPaintsEachMaterialAndTheCallbackStartsFromTheFirst) {
    auto* o = Oggetto();
    auto a = dx::Material::Create("Dexilo/UnlitColor");
    auto b = dx::Material::Create("Dexilo/UnlitColor");
    a->SetColor(kBlu);
    b->SetColor(dx::Color::black());
    auto* r = ConMateriali(o, {a, b});
    std::vector<dx::Color> visti;
    VeskoTween::Colore(r, kRosso, 1.0f)->SetOnUpdate([&](dx::Color c) { visti.push_back(c); });
    Passo(2);
    EXPECT_EQ(r->sharedMaterials()[0]->color(), dx::Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(r->sharedMaterials()[1]->color(), dx::Color(0.5f, 0, 0, 1));
    EXPECT_EQ(a->color(), kBlu);  // own copies were painted, not the assets
    ASSERT_EQ(visti.size(), 2u);
    EXPECT_EQ(visti[1], dx::Color(0.5f, 0, 0.5f, 1));  // from the first material's colour

    // Shared painting changes the asset; an explicit start is written at the first step.
    auto* p = Oggetto("Condiviso");
    auto c = dx::Material::Create("Dexilo/UnlitColor");
    auto* rc = ConMateriali(p, {c});
    VeskoTween::Colore(rc, kRosso, 1.0f)->SetSharedMaterial(true)->SetFrom(dx::Color::black());
    Passo();
    // One step is a quarter of the way from black to red, hence 0.25 in the red channel; starting
    // from the material's white would have left green and blue at 0.75.
    EXPECT_EQ(c->color(), dx::Color(0.25f, 0, 0, 1));
}

TEST_F(AdapterTest, RendererAlphaByFloatPropertyAndGraphicAlpha) {
    auto* o = Oggetto();
    auto m = dx::Material::Create("Dexilo/Skin");
    m->SetFloat("_Glossiness", 1.0f);
    auto* r = ConMateriali(o, {m});
    VeskoTween::Alpha(r, 0.0f, 1.0f, "_Glossiness");
    Passo();
    // The start is read from the named property: 1 falling to 0 over 1 s stands at 0.75 after one
    // step, and the alpha of _Color is left alone.
    EXPECT_FLOAT_EQ(r->sharedMaterials()[0]->GetFloat("_Glossiness"), 0.75f);
    EXPECT_FLOAT_EQ(r->sharedMaterials()[0]->GetColor("_Color").a, 1);

    auto* q = Oggetto("Grafica");
    auto* g = q->AddComponent<dx::Graphic>();
    g->SetColor(kBlu);
    VeskoTween::Alpha(q, 0.0f, 0.5f);
    Passo();
    // One step is half of 0.5 s, so alpha is 0.5 while the blue stays as it was.
    EXPECT_EQ(g->color(), dx::Color(0, 0, 1, 0.5f));
}

TEST_F(AdapterTest, SubtreeRecordsPaintEveryElementInactiveOnesIncluded) {
    auto* radice = Oggetto("Radice");
    auto* a = Oggetto("A", radice);
    auto* b = Oggetto("B", a);
    auto* c = Oggetto("C", radice);
    auto* grafica = a->AddComponent<dx::Graphic>();
    auto* sprite = b->AddComponent<dx::SpriteRenderer>();
    auto* mesh = ConMateriali(c, {dx::Material::Create("Dexilo/UnlitColor")});
    c->SetActive(false);
    auto t = VeskoTween::Alpha(radice, 0.0f, 0.5f);
    // The root has no graphic element of its own, and the record turns to the children without
    // being told to.
    EXPECT_TRUE(t->agisceSuiChildren);
    Passo();
    // The list is read after a step and runs depth first: A, then its child B, then C. A hard
    // assertion guards the indexing below.
    ASSERT_EQ(t->listaElementiGraficiChildren.size(), 3u);  // the sprite is not painted again as a renderer
    EXPECT_TRUE(t->listaElementiGraficiChildren[0].componenti.graphic != nullptr);
    EXPECT_TRUE(t->listaElementiGraficiChildren[1].componenti.sprite != nullptr);
    EXPECT_TRUE(t->listaElementiGraficiChildren[2].IsRenderer());
    EXPECT_FLOAT_EQ(grafica->color().a, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color().a, 0.5f);
    EXPECT_FLOAT_EQ(mesh->sharedMaterials()[0]->color().a, 0.5f);

    // Cancelling leaves the elements half faded, so the colour record that follows starts from
    // alpha 0.5 and not from 1.
    VeskoTween::Cancella(radice);
    auto colore = VeskoTween::Colore(radice, kRosso, 0.5f);
    std::vector<dx::Color> visti;
    colore->SetOnUpdate([&](dx::Color x) { visti.push_back(x); });
    Passo(2);
    EXPECT_EQ(grafica->color(), kRosso);
    EXPECT_EQ(sprite->color(), kRosso);
    EXPECT_EQ(mesh->sharedMaterials()[0]->color(), kRosso);
    ASSERT_EQ(visti.size(), 2u);
    // The callback follows the first element, from (1, 1, 1, 0.5) to opaque red; halfway that is
    // (1, 0.5, 0.5, 0.75). Start plus difference times progress is written out so that the
    // rounding matches.
    EXPECT_EQ(visti[0], dx::Color(1, 1, 1, 0.5f) + (kRosso - dx::Color(1, 1, 1, 0.5f)) * 0.5f);
}

}  // namespace
